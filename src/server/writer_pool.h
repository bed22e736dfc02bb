// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The threads that write records: a few for each record folder, made once. A share that hangs
// holds only its own folder's threads; its writes wait in their queue, never piling up threads.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WriterPool {
public:
    explicit WriterPool(int threads);
    ~WriterPool(); // waits for the jobs under way, drops the ones not begun
    WriterPool(const WriterPool&) = delete;
    WriterPool& operator=(const WriterPool&) = delete;

    void post(std::function<void()> job);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// One pool for each record folder, made at its first write.
class WriterPools {
public:
    explicit WriterPools(int threadsPerFolder) : threadsPerFolder_(threadsPerFolder) {}
    WriterPool& forFolder(const std::string& folder);

private:
    int threadsPerFolder_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<WriterPool>> pools_;
};
