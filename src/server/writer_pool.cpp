// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/writer_pool.h"

// Each thread runs work until the destructor sets stopping_.
WriterPool::WriterPool(int threads)
{
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

// work returns on stopping_ before taking another job, so queued jobs are dropped; join waits only
// for those already running.
WriterPool::~WriterPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WriterPool::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WriterPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run outside the lock, so a slow write never blocks post or the other threads.
        job();
    }
}

WriterPool& WriterPools::forFolder(const std::string& folder)
{
    std::lock_guard lock(mutex_);
    // The lookup inserts an empty pointer on the first ask; filling it under the lock makes one
    // pool for each exact folder string, so "/a" and "/a/" get two pools.
    auto& pool = pools_[folder];
    if (!pool)
        pool = std::make_unique<WriterPool>(threadsPerFolder_);
    return *pool;
}
