// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lane/clock.h"
#include "platform/beeper.h"
#include "problems/random.h"
#include "records/config_places.h"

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
    void beep() override; // posts to the beeper: never waits for the sound
    const Beeper& beeper() const { return beeper_; }
    std::filesystem::path programFolder() override;
    std::optional<InstalledPlaces> installedPlaces() override;
    void quit() override;

protected:
    void sleepTillNextSecond() override;

private:
    SeededRandom random_;
    QWidget* dialogParent_ = nullptr;
    Beeper beeper_;
};

// The title of every message box and the start of the window caption.
inline const QString kApplicationTitle = QStringLiteral("ミルテカ(５年生)");
