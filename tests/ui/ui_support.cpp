// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_support.h"

#include "problems/generator.h"
#include "records/cp932.h"
#include "records/record_paths.h"
#include "ui/application.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <charconv>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

// Dereferences qApp, so a QApplication must already exist when this is called.
void setUpTestApplication() { setUpApplication(*qApp); }

bool runsUnderWine()
{
#ifdef _WIN32
    // Wine's own system library names its version; Windows' has no such entry.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Both lookups must succeed; if ntdll cannot be found, the check gives false rather than
    // failing.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// The folders come first, then RECDRV.DAT, then the platform, and the window last, so the window
// is built over a program folder that is already complete.
DrillFixture::DrillFixture(const std::string& recdrv, bool writeRecdrv)
{
    std::filesystem::create_directories(folder() / "records");
    std::filesystem::create_directories(folder() / "copies");
    // With writeRecdrv false no RECDRV.DAT is written. An empty recdrv string means the standard
    // one naming only records/, so a test cannot write an empty RECDRV.DAT this way.
    if (writeRecdrv)
        writeFile(folder() / "RECDRV.DAT", recdrv.empty() ? standardRecdrv(folder(), false) : recdrv);
    platform = std::make_unique<ScriptedPlatform>(folder());
    platform->setClock(10, 0, 0);
    form = std::make_unique<MainWindow>(*platform);
}

// Members are destroyed in reverse order: the form first, then the platform it holds a reference
// to, and last dir, which removes the folder.
DrillFixture::~DrillFixture() = default;

// Goes through UTF-16 so that a temporary path with non-ASCII characters keeps them.
std::filesystem::path DrillFixture::folder() const { return std::filesystem::path(dir.path().toStdU16String()); }

std::string DrillFixture::standardRecdrv(const std::filesystem::path& folder, bool copies)
{
    // Each folder is written with a trailing "/" and CR LF; for folder /t this gives
    // "/t/records/\r\n".
    std::string text = (folder / "records").string() + "/\r\n";
    if (copies)
        text += (folder / "copies").string() + "/\r\n";
    return text;
}

std::unique_ptr<MainWindow> formWithCopies(DrillFixture& drill, Platform& platform)
{
    // Rewrites RECDRV.DAT after the fixture's own form was built, so only the new window reads the
    // copies line.
    writeFile(drill.folder() / "RECDRV.DAT", DrillFixture::standardRecdrv(drill.folder(), true));
    return std::make_unique<MainWindow>(platform);
}

QImage grabWindow(QWidget& window) { return window.grab().toImage(); }

QColor surfacePixel(MainWindow& form, int x, int y)
{
    return form.surface->client()->grab().toImage().pixelColor(x, y);
}

std::string readFile(const std::filesystem::path& file)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    // Truncates any old content; if the open fails, nothing is written and nothing is reported.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void typeText(QWidget* widget, const QString& text)
{
    // Each QChar becomes its own key event carrying that text, with no key code.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString pupilText(float answer)
{
    char text[64];
    // std::to_chars without a precision gives the shortest form that reads back exactly, and fixed
    // keeps it without an exponent; 25.2f gives "25.2".
    const auto end = std::to_chars(text, text + sizeof text, answer, std::chars_format::fixed).ptr;
    return QString::fromLatin1(text, int(end - text));
}

QString expectedAnswerLine(const QString& problem, const QString& typed, bool right, int total, int spent)
{
    // The quote after the last number closes the line as the drill writes it, e.g. "'3.6 X 7 =
    // ','25.2',○,12,12'".
    return QStringLiteral("'%1','%2',%3,%4,%5'")
        .arg(problem, typed, right ? QStringLiteral("○") : QStringLiteral("×"))
        .arg(total)
        .arg(spent);
}

QString expectedMenuLine(const QString& time) { return QStringLiteral("レベル01,'メニューへもどる','%1'").arg(time); }

QStringList linesOf(const std::filesystem::path& file)
{
    const QString text = QString::fromStdString(fromCp932(readFile(file)));
    // "a\r\nb\r\n" splits into a, b and a trailing empty string, which is dropped. "a\r\nb" gives
    // a and "b <no CR LF>". An empty file gives an empty list.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    else
        lines.last() += QStringLiteral(" <no CR LF>");
    return lines;
}

QByteArray recordBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += QByteArray::fromStdString(toCp932(line.toStdString())) + "\r\n";
    return bytes;
}

QByteArray recordBytes(std::initializer_list<std::string> utf8Lines)
{
    QStringList lines;
    for (const std::string& line : utf8Lines)
        lines << QString::fromStdString(line);
    return recordBytes(lines);
}

QByteArray fileBytes(const std::filesystem::path& file) { return QByteArray::fromStdString(readFile(file)); }

QStringList entriesUnder(const std::filesystem::path& folder)
{
    QStringList entries;
    // generic_string uses "/" on every system, so lists compare alike; folders are listed as well
    // as files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.append(QString::fromStdString(entry.path().lexically_relative(folder).generic_string()));
    // Sorted because the directory iteration order is unspecified.
    entries.sort();
    return entries;
}

void click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
}

void clickAsUser(QWidget* control)
{
    QWidget* window = control->window();
    // The point is mapped into the window's coordinates because the click is sent to the window
    // handle, not to the control.
    const QPoint at = control->mapTo(window, control->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

QPushButton* levelButton(MainWindow& form, int level, int index)
{
    return form.lanes[index].controls.levelButton(level);
}

void pressStart(MainWindow& form, int index, const QString& name)
{
    form.lanes[index].controls.nameBox->setText(name);
    form.lanes[index].controls.startButton->click();
}

void pressKeys(MainWindow& form, int index, const QString& keys)
{
    for (const QChar key : keys) {
        if (key == u'.')
            form.lanes[index].controls.pointKey->click();
        else if (key == u'E')
            form.lanes[index].controls.eraseKey->click();
        else
            form.lanes[index].controls.digitKeys[key.digitValue()]->click();
    }
}

QString Pupil::answerText() { return form.lanes[i].controls.answerBox->text(); }

void Pupil::start(const QString& name)
{
    // The quota option is set before pressStart, since pressStart keeps whatever count is chosen.
    form.lanes[i].controls.quotaOptions[0]->setChecked(true);
    pressStart(form, i, name);
}

void Pupil::check(const QString& keys)
{
    type(keys);
    form.lanes[i].controls.checkButton->click();
}

// Dereferences the resolved path without checking, so it is only usable once the lane's record
// name resolves.
std::filesystem::path Pupil::recordFile() { return *resolveRecordPath(state().files.record, folder); }
std::filesystem::path Pupil::copyFile() { return *resolveRecordPath(state().files.copy, folder); }

void Pupil::setExpected(float answer)
{
    SetProblem& shown = problemAt(problem());
    shown.generatedAnswer = answer;
    // The raw float and the answer exactAnswer derives from it, with the places of the lane's
    // current level, are both replaced.
    shown.answer = exactAnswer(answer, answerPlaces(state().level));
}

// The folder is copied, but form and clock are references, so the Pupil must not outlive the
// fixture.
Pupil pupilOf(DrillFixture& drill, int i) { return Pupil{*drill.form, *drill.platform, drill.folder(), i}; }
