// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/installed_places.h"
#include "platform/mount_table.h"
#include "platform/platform.h"
#include "platform/system_sound.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

#include <algorithm>
#include <chrono>
#include <thread>

void Platform::markPause()
{
    for (int change = 0; change < 2; ++change) {
        const std::string before = timeText();
        while (timeText() == before)
            sleepTillNextSecond();
    }
}

// Where no sound server answers, the beep falls back to the display's bell.
QtPlatform::QtPlatform() : beeper_(makeSystemSound, [] { QApplication::beep(); }) {}

std::string QtPlatform::timeText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString(); }

std::string QtPlatform::dateText() { return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString(); }

double QtPlatform::secondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

namespace {

// A message may break its line with a lone carriage return; a Qt label breaks at a line feed.
QString shownText(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// Runs a message box, centred over the area when there is one (else where Qt puts it: over its
// parent, the window).
int QtPlatform::runMessageBox(const QString& text, QMessageBox::StandardButtons buttons, const QRect& area)
{
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, shownText(text), buttons, dialogParent_);
    if (area.isValid()) {
        // Shown first, so that its size is known; modal from the start all the same.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.move(area.center() - box.frameGeometry().center() + box.pos());
    }
    return box.exec();
}

void QtPlatform::showMessage(const QString& text) { runMessageBox(text, QMessageBox::Ok, {}); }

bool QtPlatform::askYesNo(const QString& text)
{
    return runMessageBox(text, QMessageBox::Yes | QMessageBox::No, {}) == QMessageBox::Yes;
}

void QtPlatform::showMessageOver(const QRect& area, const QString& text) { runMessageBox(text, QMessageBox::Ok, area); }

bool QtPlatform::askYesNoOver(const QRect& area, const QString& text)
{
    return runMessageBox(text, QMessageBox::Yes | QMessageBox::No, area) == QMessageBox::Yes;
}

void QtPlatform::beep() { beeper_.post(); }

std::filesystem::path QtPlatform::programFolder()
{
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String());
}

std::optional<std::filesystem::path> QtPlatform::emptyMountPointOf(const std::filesystem::path& folder)
{
    return ::emptyMountPointOf(folder);
}

void QtPlatform::quit() { QCoreApplication::exit(0); }

void QtPlatform::sleepTillNextSecond()
{
    // Wake a millisecond after the second turns; the caller looks at the time text again.
    const int intoSecond = QTime::currentTime().msec();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 - intoSecond + 1));
}

std::optional<InstalledPlaces> QtPlatform::installedPlaces() { return installedPlacesOf(programFolder()); }

// Here rather than beside the settings places, which the server uses without message boxes.
bool settingsAllowStart(Platform& platform, bool installed, const std::vector<UnreadableSettings>& unreadable)
{
    if (!installed || unreadable.empty())
        return true;
    logUnreadableSettings(unreadable);
    platform.showMessage(unreadableSettingsMessage(unreadable));
    return std::none_of(unreadable.begin(), unreadable.end(), [](const UnreadableSettings& u) { return u.folders; });
}
