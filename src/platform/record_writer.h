// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One lane's record writes, each made on a thread of its own so that a folder that does not
// answer (a school's server that hangs) holds only the lane whose event it is: the window and
// the other lanes go on. The lane waits for its own write as it always has: while one is pending
// the writer takes no other, so no event is written twice and none is lost. The write's outcome
// comes back on the writer's own thread (the window's).

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class RecordWriter : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // A write that comes back within this is handed over at once, as if made on the spot.
        std::chrono::milliseconds onTheSpot{50};
        std::chrono::milliseconds moment{300};        // longer than this, the lane shows it waits
        std::chrono::milliseconds notAnswering{5000}; // longer than this, the folder does not answer
    };

    explicit RecordWriter(QObject* parent = nullptr);
    // A write still pending is left to come back on its own, and its outcome is dropped.
    ~RecordWriter() override;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void setTiming(const Timing& timing) { timing_ = timing; }

    // True from a write's start until its outcome has been handed over.
    bool pending() const { return job_ != nullptr; }

    // Runs `write` on a thread of its own, and `then` with what it returned on this object's
    // thread; `what` names the write in the log. False, with nothing started, while an earlier
    // write is pending.
    template <typename Write, typename Then> bool start(std::string what, Write write, Then then)
    {
        using Outcome = std::invoke_result_t<Write&>;
        auto outcome = std::make_shared<Outcome>();
        return startWork(
            std::move(what), [outcome, write = std::move(write)]() mutable { *outcome = write(); },
            [outcome, then = std::move(then)]() mutable { then(std::move(*outcome)); });
    }

    // What the program's writers have started and not yet seen come back, oldest first.
    static std::vector<std::string> pendingWrites();

signals:
    void waiting();      // the write has taken longer than a moment
    void notAnswering(); // the write has taken longer than a few seconds, and is still waited for
    void finished();     // the write came back and its outcome has been handed over

private:
    struct Job;
    bool startWork(std::string what, std::function<void()> work, std::function<void()> handOver);
    void handOver(const std::shared_ptr<Job>& job);

    Timing timing_;
    std::shared_ptr<Job> job_; // the pending write
    QTimer momentTimer_;
    QTimer notAnsweringTimer_;
};

// Ends the program with `status` at once when a record write is still pending, after logging
// each one: a thread stuck in a file system must not hold the exit, nor wake into a program
// being torn down. Returns when nothing is pending.
void exitLeavingPendingWrites(int status);
