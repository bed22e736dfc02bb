// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/main_window.h"
#include "scripted_platform.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

// Sets up the application as the drill does (style, fonts, translations).
void setUpTestApplication();

// Whether the test runs as a Windows program under Wine, where Qt's offscreen platform draws
// text through FreeType with Windows' defaults rather than as either system does.
bool runsUnderWine();

// A main window on a scripted platform in a fresh program folder, started at 10:00:00.
struct DrillFixture {
    explicit DrillFixture(const std::string& recdrv = {}, bool writeRecdrv = true);
    ~DrillFixture();

    std::filesystem::path folder() const;
    std::filesystem::path recordsFolder() const { return folder() / "records"; }
    std::filesystem::path copiesFolder() const { return folder() / "copies"; }
    // A RECDRV.DAT naming records/ and, when asked, copies/.
    static std::string standardRecdrv(const std::filesystem::path& folder, bool copies);

    QTemporaryDir dir;
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<MainWindow> form;
};

// A RECDRV.DAT in the fixture's folder that names copies/ too, and a window on the platform
// given that has read it.
std::unique_ptr<MainWindow> formWithCopies(DrillFixture& drill, Platform& platform);

// What the window shows, grabbed as an image in window coordinates.
QImage grabWindow(QWidget& window);
// The pixel at a point of the surface's client area.
QColor surfacePixel(MainWindow& form, int x, int y);
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// A float answer as a pupil writes it: the shortest decimal that reads back as that float,
// without exponent and without trailing zeros.
QString pupilText(float answer);
// Sends Japanese (or any) text to a widget as typed input.
void typeText(QWidget* widget, const QString& text);

// The texts of the drill's message boxes.
namespace Messages {
inline const QString kFloppy = QStringLiteral("データ記録用フロッピーディスクをセットしてください。");
inline const QString kEmptyAnswer = QStringLiteral("こたえをタイプしてください。");
inline const QString kMenuQuestion = QStringLiteral("メニューへもどります。");
inline const QString kQuitQuestion = QStringLiteral("「ミルテカ」を終わります。\rみなさん　おわりましたか？");
} // namespace Messages

// Record lines as a test expects them, written out by hand.
QString expectedAnswerLine(const QString& problem, const QString& typed, bool right, int total, int spent);
QString expectedMenuLine(const QString& time);

// Reading what the drill wrote.
// The lines of a record file; a last line without CR LF is marked so that it never compares
// equal to a proper line.
QStringList linesOf(const std::filesystem::path& file);
// The bytes a record file holds for these lines: code page 932, each ended by CR LF.
QByteArray recordBytes(const QStringList& lines);
QByteArray recordBytes(std::initializer_list<std::string> utf8Lines);
QByteArray fileBytes(const std::filesystem::path& file);
// Every file and folder below a folder, as sorted paths relative to it.
QStringList entriesUnder(const std::filesystem::path& folder);

// Pressing controls.
// A mouse click at the middle of a control.
void click(QWidget* control);
// A click on a control of a shown window the way the window system delivers it, so that
// modality applies.
void clickAsUser(QWidget* control);
// The level button of a level (1 to 10) in a lane.
QPushButton* levelButton(MainWindow& form, int level, int index);
// Name, then Start; the count of problems stays as chosen.
void pressStart(MainWindow& form, int index, const QString& name);
// Keypad presses: digits, "." for the point key, "E" for the erase key.
void pressKeys(MainWindow& form, int index, const QString& keys);

// One lane of the window as its pupil works it, through the lane's own controls.
struct Pupil {
    MainWindow& form;
    ScriptedPlatform& clock;
    std::filesystem::path folder;
    int i; // control index; the lane is i + 1

    int lane() const { return i + 1; }
    Lane& state() { return form.lanes[i].lane; }
    int problem() { return state().problemNumber(); }
    SetProblem& problemAt(int n) { return state().problems.at(std::size_t(n - 1)); }
    float expected() { return problemAt(problem()).generatedAnswer; }
    // Makes the problem on screen one whose answer is this.
    void setExpected(float answer);
    Mark markOf(int n) { return problemAt(n).mark; }
    int triesOf(int n) { return problemAt(n).tries; }
    QString answerText();
    QString problemText() { return QString::fromStdString(state().problems.back().text); }

    // Name, a set of five, Start.
    void start(const QString& name);
    void pressLevel(int level) { levelButton(form, level, i)->click(); }
    void type(const QString& keys) { pressKeys(form, i, keys); }
    // Types the keys, then Check.
    void check(const QString& keys);
    QString rightText() { return pupilText(expected()); }
    QString wrongText() { return rightText() + QStringLiteral("1"); }

    std::filesystem::path recordFile();
    std::filesystem::path copyFile();
    QStringList lines() { return linesOf(recordFile()); }
};
Pupil pupilOf(DrillFixture& drill, int i);

// A platform that hands every call to a scripted one; a test overrides only what it watches.
class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(ScriptedPlatform& inner) : inner_(inner) {}

    std::string timeText() override { return inner_.timeText(); }
    std::string dateText() override { return inner_.dateText(); }
    double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
    void randomize(std::uint32_t seed) override { inner_.randomize(seed); }
    RandomSource& random() override { return inner_.random(); }
    void showMessage(const QString& text) override { inner_.showMessage(text); }
    bool askYesNo(const QString& text) override { return inner_.askYesNo(text); }
    RecordWriter::Timing recordWriteTiming() override { return inner_.recordWriteTiming(); }
    std::optional<std::filesystem::path> emptyMountPointOf(const std::filesystem::path& folder) override
    {
        return inner_.emptyMountPointOf(folder);
    }
    void beep() override { inner_.beep(); }
    std::filesystem::path programFolder() override { return inner_.programFolder(); }
    void quit() override { inner_.quit(); }

protected:
    void sleepTillNextSecond() override { inner_.sleepTillNextSecond(); }
    ScriptedPlatform& inner_;
};
