// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An installed drill at start-up: which RECDRV.DAT it reads, and where its first Start records
// when it finds none; a drill that was not installed reads only the file beside itself.

#include "records/cp932.h"
#include "records/utf8_path.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
        drill.form->lanes[0].nameBox->setText(name);
        drill.form->lanes[0].startButton->click();
    }

    DrillFixture drill;
    InstalledPlaces places;
};

const std::string kHeader = toCp932("ミルテカ 'たろう'") + "\r\n";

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

    void theUsersFileComesBeforeTheAdministrators()
    {
        InstalledDrill installed(true);
        writeFile(installed.places.userConfigFolder / "RECDRV.DAT", "mine/\r\n");
        writeFile(installed.places.systemConfigFolder / "RECDRV.DAT", "/nowhere/\r\n");
        fs::create_directories(installed.places.homeFolder / "mine");
        installed.start();

        installed.pressStart(QStringLiteral("たろう"));
        QCOMPARE(readFile(installed.places.homeFolder / "mine" / pathFromUtf8("たろう_1211_1000.REC")), kHeader);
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
