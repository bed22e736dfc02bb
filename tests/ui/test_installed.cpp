// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An installed drill at start-up: which RECDRV.DAT it reads, and where its first Start records
// when it finds none; a drill that was not installed reads only the file beside itself.

#include "records/cp932.h"
#include "records/utf8_path.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A drill with no RECDRV.DAT beside it, its user's and administrator's folders in its temporary
// folder, started again as installed or not.
struct InstalledDrill {
    explicit InstalledDrill(bool installed) : drill({}, false)
    {
        places = {drill.folder() / "config", drill.folder() / "etc", drill.folder() / "home"};
        for (const fs::path& folder : {places.userConfigFolder, places.systemConfigFolder, places.homeFolder})
            fs::create_directories(folder);
        if (installed)
            drill.platform->installed = places;
    }
    void start() { drill.form = std::make_unique<MainWindow>(*drill.platform); }
    void pressStart(const QString& name)
    {
        drill.form->lanes[0].controls.nameBox->setText(name);
        drill.form->lanes[0].controls.startButton->click();
    }

    DrillFixture drill;
    InstalledPlaces places;
};

const std::string kHeader = toCp932("ミルテカ 'たろう'") + "\r\n";

// Root's own file as root's umask 077 makes it; for a test that does not run as root, a file
// that its own account may not read either.
#ifdef _WIN32
const fs::perms unreadableToAPupil = fs::perms::none;
#else
const fs::perms unreadableToAPupil = fs::perms(::geteuid() == 0 ? 0600 : 0);
#endif

// Starts the drill reading its settings as a pupil's account would: as root, whom no file
// refuses, under another effective user for the while.
void startAsAPupil(InstalledDrill& installed)
{
#ifdef _WIN32
    installed.start();
#else
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::seteuid(65534) == 0);
    installed.start();
    if (root)
        QVERIFY(::seteuid(0) == 0);
#endif
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void recordsIntoTheHomeWithoutAnyFile()
    {
        InstalledDrill installed(true);
        installed.start();
        const fs::path records = installed.places.homeFolder / "miruteka-records";
        QCOMPARE(installed.drill.form->folders.record, (records / "").string());
        QCOMPARE(installed.drill.form->folders.copy, std::string());
        QVERIFY(fs::is_directory(records));

        installed.pressStart(QStringLiteral("たろう"));
        QCOMPARE(installed.drill.platform->messages, QStringList());
        QCOMPARE(readFile(records / pathFromUtf8("たろう_1211_1000.REC")), kHeader);
    }

    void recordsWhereTheAdministratorSays()
    {
        InstalledDrill installed(true);
        const fs::path classFolder = installed.drill.folder() / "class";
        fs::create_directories(classFolder);
        writeFile(installed.places.systemConfigFolder / "RECDRV.DAT", (classFolder / "").string() + "\r\n");
        installed.start();

        installed.pressStart(QStringLiteral("たろう"));
        QCOMPARE(readFile(classFolder / pathFromUtf8("たろう_1211_1000.REC")), kHeader);
        QVERIFY(!fs::exists(installed.places.homeFolder / "miruteka-records"));
    }

    // A pupil's own file cannot send the class's records elsewhere.
    void theAdministratorsFileComesBeforeTheUsers()
    {
        InstalledDrill installed(true);
        writeFile(installed.places.userConfigFolder / "RECDRV.DAT", "/nowhere/\r\n");
        writeFile(installed.places.systemConfigFolder / "RECDRV.DAT", "class/\r\n");
        fs::create_directories(installed.places.homeFolder / "class");
        installed.start();

        installed.pressStart(QStringLiteral("たろう"));
        QCOMPARE(readFile(installed.places.homeFolder / "class" / pathFromUtf8("たろう_1211_1000.REC")), kHeader);
    }

    // The administrator's file at 0600, as root's umask 077 makes it, read by a pupil's account:
    // every Start says so, with the file and why, and logs it; nothing is written, neither where
    // the user's own file says nor in the home. An unreadable miruteka.ini alone is said too,
    // and the Start goes on, since the records' folders are known.
    void anAdministratorsFileThatCannotBeReadStopsTheStart()
    {
#ifdef _WIN32
        QSKIP("a file its reader may not open is made with Linux permissions");
#endif
        InstalledDrill installed(true);
        const fs::path adminFile = installed.places.systemConfigFolder / "RECDRV.DAT";
        writeFile(adminFile, "/srv/class/\r\n");
        writeFile(installed.places.userConfigFolder / "RECDRV.DAT", "mine/\r\n");
        fs::create_directories(installed.places.homeFolder / "mine");
        for (const fs::path& folder : {installed.drill.folder(), installed.places.systemConfigFolder,
                                       installed.places.userConfigFolder, installed.places.homeFolder})
            fs::permissions(folder, fs::perms(0755));
        fs::permissions(installed.places.userConfigFolder / "RECDRV.DAT", fs::perms(0644));
        fs::permissions(adminFile, unreadableToAPupil);
        const QString expectedLog =
            QStringLiteral(
                "cannot read %1: Permission denied: the record and copy folders are unknown until it can be read")
                .arg(QString::fromStdString(adminFile.string()));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expectedLog));
        startAsAPupil(installed);

        const QString message = QStringLiteral("設定ファイルを読めません。\r先生に知らせてください。\r") +
                                QString::fromStdString(adminFile.string()) + QStringLiteral(" (読む権限がありません)");
        for (int press = 1; press <= 2; ++press) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(expectedLog));
            installed.pressStart(QStringLiteral("たろう"));
            QCOMPARE(installed.drill.platform->messages.size(), press);
            QCOMPARE(installed.drill.platform->messages.back(), message);
            QVERIFY(!installed.drill.form->lanes[0].controls.namePanel->isHidden());
        }
        QVERIFY(fs::is_empty(installed.places.homeFolder / "mine"));
        QVERIFY(!fs::exists(installed.places.homeFolder / "miruteka-records"));
    }

    void aSettingsFileThatCannotBeReadIsSaidAndTheStartGoesOn()
    {
#ifdef _WIN32
        QSKIP("a file its reader may not open is made with Linux permissions");
#endif
        InstalledDrill installed(true);
        const fs::path iniFile = installed.places.systemConfigFolder / "miruteka.ini";
        writeFile(installed.places.systemConfigFolder / "RECDRV.DAT", "kiroku/\r\n");
        writeFile(iniFile, "scale=1\n");
        fs::create_directories(installed.places.homeFolder / "kiroku");
        for (const fs::path& folder :
             {installed.drill.folder(), installed.places.systemConfigFolder, installed.places.userConfigFolder,
              installed.places.homeFolder, installed.places.homeFolder / "kiroku"})
            fs::permissions(folder, fs::perms(0777));
        fs::permissions(installed.places.systemConfigFolder / "RECDRV.DAT", fs::perms(0644));
        fs::permissions(iniFile, unreadableToAPupil);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("miruteka.ini: Permission denied: the scale")));
        startAsAPupil(installed);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("miruteka.ini: Permission denied: the scale")));
        installed.pressStart(QStringLiteral("たろう"));
        QCOMPARE(installed.drill.platform->messages,
                 QStringList{QStringLiteral("設定ファイルを読めません。\r先生に知らせてください。\r") +
                             QString::fromStdString(iniFile.string()) + QStringLiteral(" (読む権限がありません)")});
        QVERIFY(installed.drill.form->lanes[0].controls.namePanel->isHidden());
        QCOMPARE(readFile(installed.places.homeFolder / "kiroku" / pathFromUtf8("たろう_1211_1000.REC")), kHeader);
    }

    void aDrillNotInstalledStillAsksForTheDisk()
    {
        InstalledDrill copied(false);
        writeFile(copied.places.userConfigFolder / "RECDRV.DAT", "mine/\r\n");
        writeFile(copied.places.systemConfigFolder / "RECDRV.DAT", (copied.drill.folder() / "").string() + "\r\n");
        copied.start();
        QCOMPARE(copied.drill.form->folders.record, std::string("A:\\"));

        copied.pressStart(QStringLiteral("たろう"));
        QCOMPARE(copied.drill.platform->messages,
                 QStringList{QStringLiteral("データ記録用フロッピーディスクをセットしてください。")});
        QVERIFY(fs::is_empty(copied.places.homeFolder));
    }
};

QTEST_MAIN(TestInstalled)
#include "test_installed.moc"
