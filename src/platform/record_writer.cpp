// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/record_writer.h"

#include "platform/platform_log.h"
#include "platform/record_log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// Shared between the writer and the job's thread. The thread's copy keeps the job alive after the
// writer is gone or has moved on.
struct RecordWriter::Job {
    std::string what;
    std::function<void()> work;     // on the job's thread
    std::function<void()> handOver; // on the writer's thread
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // Guards done and owner. cameBack wakes startWork's short wait once the work returns.
    std::mutex mutex;
    std::condition_variable cameBack;
    bool done = false;                 // the work has returned
    // Cleared by the destructor under the mutex. The thread checks it under the same lock, so it
    // queues a hand-over only while a writer exists.
    RecordWriter* owner = nullptr;     // none once the writer is gone
    // Set by the not-answering timer so that handOver can log when the folder finally answers.
    bool reportedNotAnswering = false; // on the writer's thread only
};

namespace {

// The writes whose work has not returned, wherever their writers are. Never destroyed: a thread
// that comes back while the program ends must still find it.
struct PendingWrites {
    std::mutex mutex;
    // Keyed by the job's address, in start order, which is what makes pendingWrites oldest first.
    std::list<std::pair<const void*, std::string>> writes;
};

PendingWrites& pendingWrites()
{
    static auto* writes = new PendingWrites;
    return *writes;
}

void notePending(const void* job, const std::string& what)
{
    PendingWrites& pending = pendingWrites();
    std::lock_guard lock(pending.mutex);
    pending.writes.emplace_back(job, what);
}

void noteCameBack(const void* job)
{
    PendingWrites& pending = pendingWrites();
    std::lock_guard lock(pending.mutex);
    pending.writes.remove_if([job](const auto& write) { return write.first == job; });
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

RecordWriter::RecordWriter(QObject* parent) : QObject(parent)
{
    momentTimer_.setSingleShot(true);
    notAnsweringTimer_.setSingleShot(true);
    notAnsweringTimer_.setTimerType(Qt::PreciseTimer); // a coarse one may say "5 s" at 4.8 s
    connect(&momentTimer_, &QTimer::timeout, this, &RecordWriter::waiting);
    // Logs and signals once per job, since the timer is single-shot and restarted only by a new
    // write.
    connect(&notAnsweringTimer_, &QTimer::timeout, this, [this] {
        if (!job_)
            return;
        job_->reportedNotAnswering = true;
        qCWarning(lcRecords).noquote() << QString::fromStdString(job_->what) +
                                              QStringLiteral(": the folder has not answered for %1 s; still waiting")
                                                  .arg(secondsSince(job_->started), 0, 'f', 1);
        emit notAnswering();
    });
}

RecordWriter::~RecordWriter()
{
    if (!job_)
        return;
    std::lock_guard lock(job_->mutex);
    job_->owner = nullptr;
}

bool RecordWriter::startWork(std::string what, std::function<void()> work, std::function<void()> handOver)
{
    // One write at a time: the pending job is left untouched and the caller learns it was refused.
    if (job_)
        return false;
    auto job = std::make_shared<Job>();
    job->what = std::move(what);
    job->work = std::move(work);
    job->handOver = std::move(handOver);
    job->owner = this;
    job_ = job;
    // Listed before the thread starts, so a write that hangs at once still shows up at exit.
    notePending(job.get(), job->what);
    // The work returns first, then leaves the pending list, then is marked done. So a write that
    // startWork sees done is no longer listed as pending.
    const auto run = [job] {
        job->work();
        noteCameBack(job.get());
        std::lock_guard lock(job->mutex);
        job->done = true;
        job->cameBack.notify_all();
        if (RecordWriter* owner = job->owner)
            QMetaObject::invokeMethod(
                owner, [owner, job] { owner->handOver(job); }, Qt::QueuedConnection);
    };
    // With no thread, the write blocks right here. It is then already done when the wait below
    // looks, so it is handed over on the spot.
    try {
        std::thread(run).detach();
    } catch (const std::system_error& error) {
        qCWarning(lcRecords).noquote() << QString::fromStdString(job->what) +
                                              QStringLiteral(": no thread to write on (%1); writing here")
                                                  .arg(QString::fromLocal8Bit(error.what()));
        run();
    }

    std::unique_lock lock(job->mutex);
    // Waits at most onTheSpot. With the defaults, a write that returns in 20 ms is handed over
    // before start returns, and no timer runs.
    if (job->cameBack.wait_for(lock, timing_.onTheSpot, [&] { return job->done; })) {
        lock.unlock();
        this->handOver(job);
        return true;
    }
    lock.unlock();
    // Both timers count from now, after the short wait. With the defaults, waiting comes about 350
    // ms after the start and notAnswering about 5050 ms after it.
    momentTimer_.start(timing_.moment);
    notAnsweringTimer_.start(timing_.notAnswering);
    return true;
}

// Once per job: the queued call finds nothing to do when the outcome was handed over on the spot.
void RecordWriter::handOver(const std::shared_ptr<Job>& job)
{
    // Also drops a queued call for an older job, or one already handed over.
    if (job != job_)
        return;
    momentTimer_.stop();
    notAnsweringTimer_.stop();
    // Reset before the signal and the callback, so a callback that starts the next write is
    // accepted.
    job_.reset();
    if (job->reportedNotAnswering)
        qCWarning(lcRecords).noquote()
            << QString::fromStdString(job->what) +
                   QStringLiteral(": the folder answered after %1 s").arg(secondsSince(job->started), 0, 'f', 1);
    emit finished();
    job->handOver();
}

std::vector<std::string> RecordWriter::pendingWrites()
{
    PendingWrites& pending = ::pendingWrites();
    std::lock_guard lock(pending.mutex);
    std::vector<std::string> writes;
    for (const auto& write : pending.writes)
        writes.push_back(write.second);
    return writes;
}

void exitLeavingPendingWrites(int status)
{
    const std::vector<std::string> writes = RecordWriter::pendingWrites();
    if (writes.empty())
        return;
    for (const std::string& what : writes)
        qCWarning(lcRecords).noquote() << QStringLiteral("quitting without waiting for a write that has not come back:")
                                       << QString::fromStdString(what);
    // _Exit runs no exit handlers and flushes no streams, so every stream is flushed first to let
    // the warnings out.
    std::fflush(nullptr);
    std::_Exit(status);
}
