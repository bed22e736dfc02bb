// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that say why: every failed open, write or cut of a record logs one line (the event,
// what failed, the file, the system's error) in the category miruteka.records. A drill copied
// into a folder of its own answers on screen as it always has (the record disk asked for at
// Start and at a level start; silence at the check and the menu return); an installed drill,
// which has no record disk, says in plain words which folder failed and whether it is missing
// or refuses to be written, at every event.

#include "records/utf8_path.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const QString kGone = QStringLiteral("記録をのこすフォルダが見つかりません。\r先生に知らせてください。\r");
const QString kRefused = QStringLiteral("記録をのこすフォルダに書きこめません。\r先生に知らせてください。\r");

std::string errorText(std::errc error) { return std::make_error_code(error).message(); }

// The log line of a fault, as the records' log writes it.
QString logLine(const char* event, const char* what, const fs::path& file, std::errc error)
{
    return QStringLiteral("%1: %2 \"%3\": %4")
        .arg(QLatin1String(event), QLatin1String(what), QString::fromStdString(utf8FromPath(file)),
             QString::fromStdString(errorText(error)));
}

QString folderOf(const fs::path& file) { return QString::fromStdString(utf8FromPath(file.parent_path())); }

// A drill whose record folder is records/ in its folder, copied or installed (then named by the
// user's RECDRV.DAT).
struct Drill {
    explicit Drill(bool installed) : drill({}, !installed)
    {
        if (installed) {
            const InstalledPlaces places{drill.folder() / "config", drill.folder() / "etc", drill.folder() / "home"};
            fs::create_directories(places.userConfigFolder);
            writeFile(places.userConfigFolder / "RECDRV.DAT", DrillFixture::standardRecdrv(drill.folder(), false));
            drill.platform->installed = places;
        }
        drill.form = std::make_unique<MainWindow>(*drill.platform);
    }
    fs::path record() const { return drill.recordsFolder() / "TARO_1211_1000.REC"; }

    DrillFixture drill;
};

// A read-only file system mounted on a folder for one test (a tmpfs, as root), or, for any other
// user, a folder without write permission.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path at) : at_(std::move(at))
    {
        fs::create_directories(at_);
        if (::geteuid() == 0)
            mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
        else
            fs::permissions(at_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~ReadOnlyFolder()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
        else
            fs::permissions(at_, fs::perms::owner_all);
    }
    // What a write into it fails with.
    std::errc error() const { return mounted_ ? std::errc::read_only_file_system : std::errc::permission_denied; }

private:
    fs::path at_;
    bool mounted_ = false;
};

// A file made immutable for one test: no one, root included, may open it for writing.
class ImmutableFile {
public:
    explicit ImmutableFile(const fs::path& file) : file_(file) { set_ = setFlag(true); }
    ~ImmutableFile()
    {
        if (set_)
            setFlag(false);
    }
    bool set() const { return set_; }

private:
    bool setFlag(bool on) const
    {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                           ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    fs::path file_;
    bool set_ = false;
};

} // namespace

class TestRecordFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    // The class's folder there but closed to this account: the installed drill says so, with
    // the folder, over the lane that failed, and the log has the system's reason.
    void anInstalledDrillSaysItsFolderCannotBeWritten()
    {
        Drill d(true);
        const ReadOnlyFolder readOnly(d.drill.recordsFolder());
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine("Start", "cannot open", d.record(), readOnly.error())));
        pressStart(*d.drill.form, 2, QStringLiteral("TARO"));
        QCOMPARE(d.drill.platform->messages, QStringList{kRefused + folderOf(d.record())});
        QVERIFY(!d.drill.form->lanes[2].controls.namePanel->isHidden());
        const auto bandOf = [&](int lane) {
            const QWidget& band = *d.drill.form->lanes[lane].controls.levelMenu;
            return QRect(band.mapToGlobal(QPoint(0, 0)), band.size());
        };
        QCOMPARE(d.drill.platform->messageAreas.size(), 1);
        QVERIFY(bandOf(2).contains(d.drill.platform->messageAreas.front().center()));
        QVERIFY(!bandOf(1).contains(d.drill.platform->messageAreas.front().center()));
    }

    // The folder takes files, but the pupil's file already there refuses to be written (as a
    // 0644 file of another account does; here a file that even root may not change): the
    // installed drill names the file, not the folder.
    void anInstalledDrillNamesTheFileThatRefuses()
    {
        Drill d(true);
        writeFile(d.record(), "");
        const ImmutableFile immutable(d.record());
        if (!immutable.set())
            QSKIP("the file system here cannot make a file immutable (needs root on ext4, xfs or btrfs)");
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable(logLine("Start", "cannot open", d.record(), std::errc::operation_not_permitted)));
        pressStart(*d.drill.form, 0, QStringLiteral("TARO"));
        QCOMPARE(d.drill.platform->messages,
                 QStringList{QStringLiteral("記録のファイルに書きこめません。\r先生に知らせてください。\r") +
                             QString::fromStdString(utf8FromPath(d.record()))});
        QVERIFY(!d.drill.form->lanes[0].controls.namePanel->isHidden());
    }

    // The record folder goes away in the middle of a set. The installed drill says so at the
    // check (once, after its ten attempts) and at the menu return; the copied drill stays silent
    // there, as it always has, and asks for the disk at a level start. Both log every failure.
    void theFolderGoesAwayMidSet_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed drill") << true;
        QTest::newRow("copied drill") << false;
    }
    void theFolderGoesAwayMidSet()
    {
        QFETCH(bool, installed);
        Drill d(installed);
        Pupil pupil = pupilOf(d.drill, 0);
        pupil.start(QStringLiteral("TARO"));
        pupil.pressLevel(1);
        fs::rename(d.drill.recordsFolder(), d.drill.folder() / "records.away");
        ScriptedPlatform& platform = *d.drill.platform;

        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine("check (10 attempts)", "cannot open", d.record(),
                                                              std::errc::no_such_file_or_directory)));
        pupil.check(pupil.rightText());
        QCOMPARE(platform.beeps, 0);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine("menu return", "cannot open", d.record(),
                                                              std::errc::no_such_file_or_directory)));
        pupil.form.lanes[0].menuPressed();
        QVERIFY(pupil.form.lanes[0].controls.levelMenu->isHidden());
        const QString gone = kGone + folderOf(d.record());
        QCOMPARE(platform.messages, installed ? QStringList({gone, gone}) : QStringList());

        // In a copied drill, Start and the level buttons are where the floppy message shows.
        Pupil second = pupilOf(d.drill, 1);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(logLine("Start", "cannot open", d.drill.recordsFolder() / "JIRO_1211_1000.REC",
                                                std::errc::no_such_file_or_directory)));
        second.start(QStringLiteral("JIRO"));
        QCOMPARE(platform.messages.back(), installed ? kGone + folderOf(d.record()) : Messages::kFloppy);

        fs::rename(d.drill.folder() / "records.away", d.drill.recordsFolder());
        pupil.form.lanes[0].checkPressed();
        QCOMPARE(platform.beeps, 1);
        QCOMPARE(pupil.lines().size(), 3);
    }
};

QTEST_MAIN(TestRecordFailures)
#include "test_record_failures.moc"
