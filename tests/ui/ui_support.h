// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/form1.h"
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
    std::unique_ptr<Form1> form;
};

// A RECDRV.DAT in the fixture's folder that names copies/ too, and a window on the platform
// given that has read it.
std::unique_ptr<Form1> formWithCopies(DrillFixture& drill, Platform& platform);

// What the window shows, grabbed as an image in window coordinates.
QImage grabWindow(QWidget& window);
// The pixel at a point of the surface's client area.
QColor surfacePixel(Form1& form, int x, int y);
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
QPushButton* levelButton(Form1& form, int level, int index);
// Name, then Start; the count of problems stays as chosen.
void pressStart(Form1& form, int index, const QString& name);
// Keypad presses: digits, "." for the point key, "E" for the erase key.
void pressKeys(Form1& form, int index, const QString& keys);

// One lane of the window as its pupil works it, through the lane's own controls.
struct Pupil {
    Form1& form;
    ScriptedPlatform& clock;
    std::filesystem::path folder;
    int i; // control index; the lane is i + 1

    int lane() const { return i + 1; }
    Module1& state() { return form.module1; }
    int problem() { return int(state().slot(lane(), counterSlot())); }
    float& answerSlotOf(int n) { return state().slot(lane(), answerSlot(n)); }
    float& expected() { return answerSlotOf(problem()); }
    float markOf(int n) { return state().slot(lane(), markSlot(n)); }
    float triesOf(int n) { return state().slot(lane(), triesSlot(n)); }
    QString answerText();
    QString problemText() { return QString::fromStdString(state().LaneProblemText[lane()]); }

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
