// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"

#include <QStringList>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

// A platform for tests: a clock that the test sets and that moves only when told (or when a
// pause sleeps), queued answers for message boxes, and a pause that does not really wait.
class ScriptedPlatform final : public Platform {
public:
    explicit ScriptedPlatform(std::filesystem::path programFolder);

    // The clock.
    void setClock(int hours, int minutes, double seconds);
    void setDate(const std::string& date) { date_ = date; }
    void advance(double seconds);
    double now() const { return now_; }

    std::string timeText() override;
    std::string dateText() override { return date_; }
    double secondsSinceMidnight() override { return now_; }

    // Chance: seeded like the real one, unless a test supplies its own source.
    void randomize(std::uint32_t seed) override;
    RandomSource& random() override { return rigged_ ? *rigged_ : seeded_; }
    void rigRandom(std::unique_ptr<RandomSource> source) { rigged_ = std::move(source); }
    std::uint32_t lastSeed() const { return lastSeed_; }

    // Message boxes: every text shown is kept; Yes/No questions take queued answers (Yes when none).
    void showMessage(const QString& text) override { messages.push_back(text); }
    bool askYesNo(const QString& text) override;
    void answerNext(bool yes) { answers_.push_back(yes); }
    QStringList messages;
    QStringList questions;
    // Those shown over a part of the window keep the area too, in screen coordinates.
    void showMessageOver(const QRect& area, const QString& text) override
    {
        messageAreas.push_back(area);
        showMessage(text);
    }
    bool askYesNoOver(const QRect& area, const QString& text) override
    {
        questionAreas.push_back(area);
        return askYesNo(text);
    }
    QList<QRect> messageAreas;
    QList<QRect> questionAreas;

    // Record writes: each handed over on the spot, however long it takes, so that a press is drawn
    // before it returns, as tests expect; a test of a lane that waits sets the real timing.
    RecordWriter::Timing recordWriteTiming() override { return writeTiming; }
    RecordWriter::Timing writeTiming{std::chrono::hours(1)};

    // Mount points as a table of file systems in a file of the test's says, if any, and as this
    // system has them mounted.
    std::optional<std::filesystem::path> emptyMountPointOf(const std::filesystem::path& folder) override;
    std::optional<std::filesystem::path> fstab;

    void beep() override { ++beeps; }
    int beeps = 0;
    int pauses = 0;
    // Runs inside every pause, before the clock moves: a test may act as a pupil meanwhile.
    std::function<void()> duringPause;

    std::filesystem::path programFolder() override { return folder_; }
    std::optional<InstalledPlaces> installedPlaces() override { return installed; }
    std::optional<InstalledPlaces> installed; // set: the drill runs as an installed one
    void quit() override { ++quits; }
    int quits = 0;

protected:
    friend class ForwardingPlatform;
    void sleepTillNextSecond() override;

private:
    std::filesystem::path folder_;
    double now_ = 10 * 3600;
    std::string date_ = "2026/12/11";
    SeededRandom seeded_;
    std::unique_ptr<RandomSource> rigged_;
    std::uint32_t lastSeed_ = 0;
    std::deque<bool> answers_;
};
