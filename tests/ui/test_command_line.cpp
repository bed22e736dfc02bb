// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's command line: what each one asks for, and the help that names every option.

#include "app/command_line.h"

#include <QRegularExpression>
#include <QTest>

using Action = DrillCommandLine::Action;
// Registers Action with Qt's meta-type system so that QTest::addColumn<Action> and QFETCH can
// carry it through the data table.
Q_DECLARE_METATYPE(Action)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the arguments that follow the program name, the action expected, and the
    // --scale value expected.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("scale"); // --scale's value; none: not given

        // An empty QString stands for "no --scale given". parse() compares it with
        // value_or(QString()), so no row can tell an absent scale from an empty one.
        const QString none;
        QTest::newRow("nothing: the window") << QStringList() << Action::Run << none;
        QTest::newRow("--scale=1.5") << QStringList{"--scale=1.5"} << Action::Run << QStringLiteral("1.5");
        QTest::newRow("--scale 2") << QStringList{"--scale", "2"} << Action::Run << QStringLiteral("2");
        // Both "--scale=value" and "--scale value" are taken, and the later one wins: "--scale=1
        // --scale=fit" gives "fit".
        QTest::newRow("the last --scale counts")
            << QStringList{"--scale=1", "--scale=fit"} << Action::Run << QStringLiteral("fit");
        QTest::newRow("a value that is no scale is the setting's to judge")
            << QStringList{"--scale=large"} << Action::Run << QStringLiteral("large");
        QTest::newRow("Qt's own options are left to Qt")
            << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse", "--scale=1"} << Action::Run
            << QStringLiteral("1");
        QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp << none;
        QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << none;
        // Help outranks a run option and, in either order, --version. It does not outrank an
        // unknown option, which refuses even when listed before --help.
        QTest::newRow("--help among others") << QStringList{"--scale=1", "--help"} << Action::ShowHelp << none;
        QTest::newRow("--help before --version") << QStringList{"--version", "--help"} << Action::ShowHelp << none;
        QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion << none;
        QTest::newRow("-v") << QStringList{"-v"} << Action::ShowVersion << none;
        QTest::newRow("an unknown option") << QStringList{"--bogus"} << Action::Refuse << none;
        QTest::newRow("an unknown option before --help") << QStringList{"--bogus", "--help"} << Action::Refuse << none;
        // Short options cannot be run together, so "-hv" refuses rather than giving help or
        // version.
        QTest::newRow("letters run together") << QStringList{"-hv"} << Action::Refuse << none;
        QTest::newRow("--scale without its value") << QStringList{"--scale"} << Action::Refuse << none;
        QTest::newRow("a value to an option that takes none") << QStringList{"--help=1"} << Action::Refuse << none;
        QTest::newRow("an argument that is no option") << QStringList{"kiroku"} << Action::Refuse << none;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, scale);

        // The parser expects a whole argv, so a program name is put in front of each row's
        // arguments.
        const DrillCommandLine parsed = parseDrillCommandLine(QStringList{"miruteka"} + arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.scale.value_or(QString()), scale);
        // A refusal says what is wrong, naming the argument.
        QCOMPARE(parsed.error.isEmpty(), action != Action::Refuse);
        // Only a refusal carries error text. The message must name the first argument, the one
        // each refusal row puts at fault.
        if (action == Action::Refuse) {
            // Takes the part before any '=' and strips leading dashes: "--help=1" gives "help",
            // "-hv" gives "hv", and "kiroku" stays as it is.
            const QString name = arguments.constFirst().section(u'=', 0, 0).remove(QRegularExpression("^-+"));
            QVERIFY2(parsed.error.contains(name), qPrintable(parsed.error));
        }
    }

    // The help begins with the usage line, names each option the parser takes, and fits a
    // terminal of 80 columns; help2man makes the manual page of it.
    void help()
    {
        const QString help = drillHelp();
        QVERIFY(help.startsWith(drillUsage()));
        for (const char* option : {"--scale=SCALE", "-h, --help", "-v, --version"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        // Keeping each line to 79 characters leaves the 80th column of the terminal free.
        for (const QString& line : help.split('\n'))
            QVERIFY2(line.size() <= 79, qPrintable(line));
        // The version text is "miruteka", a two- or three-part number and one newline, such as
        // "miruteka 1.4\n".
        QVERIFY(
            QRegularExpression(QStringLiteral("^miruteka \\d+\\.\\d+(\\.\\d+)?\\n$")).match(drillVersion()).hasMatch());
    }
};

// Builds main without creating any application object, so parsing and help are tested without one.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
