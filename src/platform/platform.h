// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lane/clock.h"
#include "platform/beeper.h"
#include "platform/record_writer.h"
#include "problems/random.h"
#include "records/config_places.h"

#include <QMessageBox>
#include <QRect>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QWidget;

// Everything the drill needs from outside itself: the clock, chance, message boxes,
// the beep, the pause after a mark, the program's folder and the end of the program.
// The drill reaches these only through this interface, so tests can script all of it.
class Platform : public Clock {
public:
    // Chance: one generator for the whole run, seeded once at start-up.
    virtual void randomize(std::uint32_t seed) = 0;
    virtual RandomSource& random() = 0;

    // Modal message boxes titled with the application's title.
    virtual void showMessage(const QString& text) = 0; // OK only
    virtual bool askYesNo(const QString& text) = 0;    // true when the answer is Yes
    // The same, centred over an area of the screen: the lane whose pupil the message is for.
    virtual void showMessageOver(const QRect& area, const QString& text)
    {
        (void)area;
        showMessage(text);
    }
    virtual bool askYesNoOver(const QRect& area, const QString& text)
    {
        (void)area;
        return askYesNo(text);
    }

    // How long a lane's record write may take before the lane shows that it waits, and says
    // that its folder does not answer.
    virtual RecordWriter::Timing recordWriteTiming() { return {}; }
    // The mount point a folder lies in when the system names it and nothing is mounted there
    // now (see mount_table.h). Called on a record writer's thread.
    virtual std::optional<std::filesystem::path> emptyMountPointOf(const std::filesystem::path& folder) = 0;

    virtual void beep() = 0;

    // The pause after a mark: twice in a row, wait until the time text changes, so it lasts
    // from one to two seconds. It sleeps; input that arrives meanwhile is handled afterwards.
    void markPause();

    virtual std::filesystem::path programFolder() = 0;
    // Where an installed drill looks for RECDRV.DAT after its own folder; nothing for a drill
    // that was built or copied into a folder, which reads only the file beside itself.
    virtual std::optional<InstalledPlaces> installedPlaces() { return std::nullopt; }
    virtual void quit() = 0;

protected:
    // Sleeps until about the next change of the whole second.
    virtual void sleepTillNextSecond() = 0;
};

// The real platform: system clock, Qt message boxes and the desktop's beep.
class QtPlatform final : public Platform {
public:
    QtPlatform();
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    std::string timeText() override;
    std::string dateText() override;
    double secondsSinceMidnight() override;
    void randomize(std::uint32_t seed) override { random_.seed(seed); }
    RandomSource& random() override { return random_; }
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text) override;
    void showMessageOver(const QRect& area, const QString& text) override;
    bool askYesNoOver(const QRect& area, const QString& text) override;
    void beep() override; // posts to the beeper: never waits for the sound
    const Beeper& beeper() const { return beeper_; }
    std::filesystem::path programFolder() override;
    std::optional<InstalledPlaces> installedPlaces() override;
    std::optional<std::filesystem::path> emptyMountPointOf(const std::filesystem::path& folder) override;
    void quit() override;

protected:
    void sleepTillNextSecond() override;

private:
    int runMessageBox(const QString& text, QMessageBox::StandardButtons buttons, const QRect& area);

    SeededRandom random_;
    QWidget* dialogParent_ = nullptr;
    Beeper beeper_;
};

// The title of every message box and the start of the window caption.
inline const QString kApplicationTitle = QStringLiteral("ミルテカ(５年生)");
