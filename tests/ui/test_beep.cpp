// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The beep after a mark: requests reach the beeper's own thread, a sound that hangs or a missing
// sound server never holds the caller, and a real sound server hears the mark.

#include "platform/beeper.h"
#include "platform/system_sound.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

// What a fake sound does, set by the test while the sound lives on the beeper's thread.
struct FakeServer {
    std::mutex mutex;
    std::condition_variable changed;
    bool answers = true; // plays are heard
    bool hangs = false;  // a play waits until the test lets it go
    bool inPlay = false;
    int plays = 0;
    bool soundGone = false;

    template <class F> auto with(F f)
    {
        std::lock_guard lock(mutex);
        return f(*this);
    }
    void letGo()
    {
        with([](FakeServer& s) { return s.hangs = false; });
        changed.notify_all();
    }
};

class FakeSound final : public BeepSound {
public:
    explicit FakeSound(std::shared_ptr<FakeServer> server) : server_(std::move(server)) {}
    ~FakeSound() override
    {
        server_->with([](FakeServer& s) { return s.soundGone = true; });
    }
    bool play() override
    {
        std::unique_lock lock(server_->mutex);
        ++server_->plays;
        server_->inPlay = true;
        server_->changed.wait(lock, [this] { return !server_->hangs; });
        server_->inPlay = false;
        return server_->answers;
    }

private:
    std::shared_ptr<FakeServer> server_;
};

struct FakeBeeper {
    explicit FakeBeeper(bool answers = true, bool hangs = false)
    {
        server->answers = answers;
        server->hangs = hangs;
        beeper = std::make_unique<Beeper>([s = server] { return std::make_unique<FakeSound>(s); }, [this] { ++bells; });
    }
    ~FakeBeeper()
    {
        server->letGo();
        beeper.reset();
    }
    bool inPlay()
    {
        return server->with([](FakeServer& s) { return s.inPlay; });
    }
    int plays()
    {
        return server->with([](FakeServer& s) { return s.plays; });
    }

    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    int bells = 0; // rung on the test's thread
    std::unique_ptr<Beeper> beeper;
};

// A PulseAudio server of the test's own, with a private runtime folder and a null sink whose
// monitor records what is played.
class PulseServer {
public:
    static constexpr const char* kSink = "drill_test";

    bool start()
    {
        const QString socket = dir_.filePath(QStringLiteral("native"));
        address_ = QStringLiteral("unix:") + socket;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("HOME"), dir_.path());
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("--log-level=error"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                       QStringLiteral("--load=module-null-sink sink_name=") + QLatin1String(kSink)});
        if (!server_.waitForStarted())
            return false;
        for (int k = 0; k < 200 && !QFileInfo::exists(socket); ++k)
            QTest::qWait(50);
        return QFileInfo::exists(socket);
    }
    ~PulseServer()
    {
        thaw();
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }
    QString address() const { return address_; }
    void freeze() { ::kill(pid_t(server_.processId()), SIGSTOP); }
    void thaw() { ::kill(pid_t(server_.processId()), SIGCONT); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QString address_;
};

// Records the sink's monitor and counts the samples that are not silence. A short latency keeps
// the sink from mixing a new sound into what it has already passed to the monitor.
class Monitor {
public:
    explicit Monitor(const QString& server)
    {
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--server=") + server, QStringLiteral("--latency-msec=10"),
                         QStringLiteral("--device=") + QLatin1String(PulseServer::kSink) + QStringLiteral(".monitor"),
                         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                         QStringLiteral("--channels=1")});
    }
    ~Monitor()
    {
        recorder_.kill();
        recorder_.waitForFinished();
    }
    // Once it records: its first samples have come.
    bool started() { return recorder_.waitForStarted() && recorder_.waitForReadyRead(10000); }
    int soundingSamples()
    {
        samples_ += recorder_.readAllStandardOutput();
        int sounding = 0;
        for (qsizetype k = 0; k + 1 < samples_.size(); k += 2)
            sounding += (samples_[k] != 0 || samples_[k + 1] != 0);
        return sounding;
    }

private:
    QProcess recorder_;
    QByteArray samples_;
};

// A scripted platform whose beep goes to a real beeper with the desktop's sound.
class SoundPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    void beep() override { beeper.post(); }

    int bells = 0;
    Beeper beeper{makeSystemSound, [this] { ++bells; }};

protected:
    void sleepTillNextSecond() override
    {
        ++inner_.pauses;
        inner_.advance(std::floor(inner_.now()) + 1 - inner_.now());
    }
};

// Lane 1 started at level 1 on the sound platform; check() answers its problem (and so beeps).
struct SoundDrill {
    SoundDrill()
    {
        form = std::make_unique<MainWindow>(platform);
        form->lanes[0].controls.nameBox->setText(QStringLiteral("たろう"));
        form->lanes[0].controls.startButton->click();
        form->lanes[0].controls.levelButton(1)->click();
    }
    void check()
    {
        form->lanes[0].controls.answerBox->setText(QStringLiteral("1"));
        form->lanes[0].controls.checkButton->click();
    }

    DrillFixture drill;
    SoundPlatform platform{*drill.platform};
    std::unique_ptr<MainWindow> form;
};

bool havePulseAudio()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty();
}

} // namespace

class TestBeep : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void aBeepReachesTheThreadAndPlays()
    {
        FakeBeeper fake;
        fake.beeper->post();
        QTRY_COMPARE(fake.beeper->counts().played, 1);
        QCOMPARE(fake.beeper->counts().taken, 1);
        QCOMPARE(fake.bells, 0);
    }

    void aHangingSoundNeverHoldsThePoster()
    {
        FakeBeeper fake(true, true);
        fake.beeper->post();
        QTRY_VERIFY(fake.inPlay());

        // The next beep rings the bell at once and is not kept for later.
        fake.beeper->post();
        QCOMPARE(fake.bells, 1);
        QCOMPARE(fake.beeper->counts().taken, 1);

        fake.server->letGo();
        QTRY_VERIFY(!fake.beeper->busy());
        fake.beeper->post();
        QTRY_COMPARE(fake.beeper->counts().played, 2);
        QCOMPARE(fake.plays(), 2);
        QCOMPARE(fake.bells, 1);
    }

    void withoutAServerTheBellRingsAndTheSoundIsTriedAgain()
    {
        FakeBeeper fake(false);
        // The first beep finds out.
        fake.beeper->post();
        QTRY_COMPARE(fake.beeper->counts().taken, 1);
        QTRY_VERIFY(!fake.beeper->busy());
        QCOMPARE(fake.bells, 0);
        // From then on the bell rings at once, and the sound is tried again.
        fake.beeper->post();
        QCOMPARE(fake.bells, 1);
        QTRY_COMPARE(fake.beeper->counts().taken, 2);
        QTRY_VERIFY(!fake.beeper->busy());
        QCOMPARE(fake.plays(), 2);
        QCOMPARE(fake.beeper->counts().played, 0);

        // The server comes back: the next beep still rings (its last try failed) and plays; the
        // one after only plays.
        fake.server->with([](FakeServer& s) { return s.answers = true; });
        fake.beeper->post();
        QCOMPARE(fake.bells, 2);
        QTRY_COMPARE(fake.beeper->counts().played, 1);
        QTRY_VERIFY(!fake.beeper->busy());
        fake.beeper->post();
        QTRY_COMPARE(fake.beeper->counts().played, 2);
        QCOMPARE(fake.bells, 2);
    }

    void aBeeperGoesWithoutWaitingForAHangingSound()
    {
        FakeBeeper fake(true, true);
        fake.beeper->post();
        QTRY_VERIFY(fake.inPlay());
        fake.beeper.reset(); // returns although the sound still hangs
        QVERIFY(!fake.server->with([](FakeServer& s) { return s.soundGone; }));
        fake.server->letGo();
        QTRY_VERIFY(fake.server->with([](FakeServer& s) { return s.soundGone; }));
    }

    void thePlatformsBeepReachesItsThread()
    {
        QtPlatform platform;
        platform.beep();
        QTRY_COMPARE(platform.beeper().counts().taken, 1);
        QCOMPARE(platform.beeper().counts().posted, 1);
    }

    void aMarkSoundsOnTheSoundServer()
    {
        if (!havePulseAudio())
            QSKIP("needs pulseaudio and parec (Debian's pulseaudio and pulseaudio-utils)");
        PulseServer server;
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        Monitor monitor(server.address());
        QVERIFY(monitor.started());

        SoundDrill drill;
        drill.check();
        QTRY_VERIFY_WITH_TIMEOUT(monitor.soundingSamples() > 100, 20000);
        // The sound can reach the monitor before the play call has returned to the thread.
        QTRY_COMPARE(drill.platform.beeper.counts().played, 1);
        QCOMPARE(drill.platform.bells, 0);
        qunsetenv("PULSE_SERVER");
    }

    void aFrozenServerCostsTheCheckNothing()
    {
        if (!havePulseAudio())
            QSKIP("needs pulseaudio and parec (Debian's pulseaudio and pulseaudio-utils)");
        PulseServer server;
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        SoundDrill drill;
        drill.check();
        QTRY_COMPARE(drill.platform.beeper.counts().played, 1);
        QTRY_VERIFY(!drill.platform.beeper.busy());

        server.freeze();
        // Should a check wait for the sound, this lets the server go after ten seconds, and the
        // check returns only then.
        std::atomic<bool> letGo = false;
        std::thread watchdog([&] {
            for (int k = 0; k < 100 && !letGo; ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!letGo)
                server.thaw();
            letGo = true;
        });
        QElapsedTimer clock;
        clock.start();
        drill.check();
        const qint64 firstCheck = clock.elapsed();
        QTRY_COMPARE(drill.platform.beeper.counts().taken, 2);
        const bool hangsInTheServer = drill.platform.beeper.busy();
        clock.restart();
        drill.check(); // the sound still hangs: this one rings the bell
        const qint64 secondCheck = clock.elapsed();
        const bool serverStillFrozen = !letGo.exchange(true);
        watchdog.join();
        qInfo("checks with the sound server stopped: %lld ms and %lld ms", firstCheck, secondCheck);
        QVERIFY(serverStillFrozen);
        QVERIFY(hangsInTheServer);
        QCOMPARE(drill.platform.bells, 1);

        server.thaw();
        QTRY_VERIFY_WITH_TIMEOUT(!drill.platform.beeper.busy(), 40000);
        qunsetenv("PULSE_SERVER");
    }
};

QTEST_MAIN(TestBeep)
#include "test_beep.moc"
