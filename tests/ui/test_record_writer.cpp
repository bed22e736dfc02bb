// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lane's record writes made off the window's thread: the outcome comes back on the window's
// thread, a write that hangs is reported as waiting and then as not answering, holds no other
// lane, is never made twice, and holds neither the writer's end nor the program's exit.

#include "platform/record_writer.h"

#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

// A write the test holds until it lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int entered = 0; // writes that have begun

    int pass(int outcome)
    {
        std::unique_lock lock(mutex);
        ++entered;
        opened.wait(lock, [this] { return open; });
        return outcome;
    }
    void letGo()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    int writesBegun()
    {
        std::lock_guard lock(mutex);
        return entered;
    }
};

// Quick timings, so that the waits show within a test; no write is handed over on the spot.
RecordWriter::Timing quick() { return {0ms, 20ms, 80ms}; }

} // namespace

class TestRecordWriter : public QObject {
    Q_OBJECT
private slots:
    void aQuickWriteIsHandedOverOnTheSpot()
    {
        RecordWriter writer;
        QSignalSpy waiting(&writer, &RecordWriter::waiting);
        int outcome = 0;
        QVERIFY(writer.start(
            "lane 1 check", [] { return 7; }, [&](int written) { outcome = written; }));
        QCOMPARE(outcome, 7); // before start returned, as a write made on the window's thread would be
        QVERIFY(!writer.pending());
        QTest::qWait(60);
        QCOMPARE(waiting.count(), 0);
    }

    void aHangingWriteShowsItsWaitThenItsOutcomeInOrder()
    {
        Gate gate;
        RecordWriter writer;
        writer.setTiming(quick());
        std::vector<std::string> seen;
        connect(&writer, &RecordWriter::waiting, this, [&] { seen.push_back("waiting"); });
        connect(&writer, &RecordWriter::notAnswering, this, [&] { seen.push_back("not answering"); });
        connect(&writer, &RecordWriter::finished, this, [&] { seen.push_back("finished"); });
        const auto windowThread = std::this_thread::get_id();
        bool onWindowThread = false;

        QVERIFY(writer.start(
            "lane 1 check", [&] { return gate.pass(42); },
            [&](int written) {
                onWindowThread = std::this_thread::get_id() == windowThread;
                seen.push_back("outcome " + std::to_string(written));
            }));
        QVERIFY(writer.pending());
        QTRY_COMPARE(seen.size(), std::size_t(2));
        QTest::qWait(50); // it keeps waiting, and says nothing more
        QCOMPARE(seen, (std::vector<std::string>{"waiting", "not answering"}));

        gate.letGo();
        QTRY_VERIFY(!writer.pending());
        QCOMPARE(seen, (std::vector<std::string>{"waiting", "not answering", "finished", "outcome 42"}));
        QVERIFY(onWindowThread);
    }

    void noSecondWriteWhileOneIsPending()
    {
        Gate gate;
        RecordWriter writer;
        writer.setTiming(quick());
        std::vector<int> outcomes;
        QVERIFY(writer.start(
            "lane 2 level", [&] { return gate.pass(1); }, [&](int o) { outcomes.push_back(o); }));
        QTRY_COMPARE(gate.writesBegun(), 1);

        bool secondRan = false;
        QVERIFY(!writer.start(
            "lane 2 level", [&] { return secondRan = true, 2; }, [&](int o) { outcomes.push_back(o); }));
        gate.letGo();
        QTRY_COMPARE(outcomes, std::vector<int>{1});
        QTest::qWait(20);
        QVERIFY(!secondRan);
        QCOMPARE(outcomes, std::vector<int>{1});

        // Once the first has come back, the lane writes again.
        QVERIFY(writer.start(
            "lane 2 level", [] { return 3; }, [&](int o) { outcomes.push_back(o); }));
        QTRY_COMPARE(outcomes, (std::vector<int>{1, 3}));
    }

    void anotherLaneWritesWhileOneHangs()
    {
        Gate gate;
        RecordWriter hanging;
        RecordWriter other;
        hanging.setTiming(quick());
        other.setTiming(quick());
        bool hangingDone = false;
        int otherOutcome = 0;
        QVERIFY(hanging.start(
            "lane 1 check", [&] { return gate.pass(1); }, [&](int) { hangingDone = true; }));
        QVERIFY(other.start(
            "lane 3 check", [] { return 5; }, [&](int o) { otherOutcome = o; }));
        QTRY_COMPARE(otherOutcome, 5);
        QVERIFY(!hangingDone);
        gate.letGo();
        QTRY_VERIFY(hangingDone);
    }

    void theWriterEndsWithoutWaitingAndDropsTheOutcome()
    {
        Gate gate;
        bool handedOver = false;
        {
            RecordWriter writer;
            writer.setTiming(quick());
            QVERIFY(writer.start(
                "lane 1 menu return: /srv/kiroku/TARO_1211_1435.REC", [&] { return gate.pass(1); },
                [&](int) { handedOver = true; }));
            QTRY_COMPARE(gate.writesBegun(), 1);
        } // the writer's end does not wait for the gate
        QCOMPARE(RecordWriter::pendingWrites(),
                 std::vector<std::string>{"lane 1 menu return: /srv/kiroku/TARO_1211_1435.REC"});
        gate.letGo();
        QTRY_VERIFY(RecordWriter::pendingWrites().empty());
        QTest::qWait(20);
        QVERIFY(!handedOver);
    }

#ifndef Q_OS_WIN
    // The program ends with its status and logs the pending write, while the write still hangs.
    void quittingWhileAWriteHangsEndsAtOnce()
    {
        int errors[2];
        QCOMPARE(pipe(errors), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            dup2(errors[1], STDOUT_FILENO); // Qt Test logs there
            dup2(errors[1], STDERR_FILENO);
            exitLeavingPendingWrites(5); // nothing pending: returns
            static Gate never;
            static RecordWriter writer;
            writer.setTiming(quick());
            writer.start(
                "lane 2 check: /srv/kiroku/HANAKO_1211_1435.REC", [] { return never.pass(1); }, [](int) {});
            exitLeavingPendingWrites(7);
            _exit(99); // not reached
        }
        close(errors[1]);
        QByteArray log;
        char buffer[512];
        for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
            log.append(buffer, got);
        close(errors[0]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 7);
        QVERIFY2(log.contains("quitting without waiting for a write that has not come back: "
                              "lane 2 check: /srv/kiroku/HANAKO_1211_1435.REC"),
                 log.constData());
    }
#endif
};

QTEST_MAIN(TestRecordWriter)
#include "test_record_writer.moc"
