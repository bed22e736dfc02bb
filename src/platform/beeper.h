// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The beep after a mark, played on a thread of its own. A sound server can stall its caller for
// half a minute (a frozen server does), so only this thread ever touches the sound: the
// user-interface thread posts a request and goes on at once. While the sound cannot answer
// (its last try failed, or the last beep still hangs) a beep rings the fallback bell right away
// instead. The sound connects at the first beep, not at start-up, which stays as quick as
// without it.

#include <functional>
#include <memory>

// A sound that may be slow to answer; made, used and destroyed on the beeper's thread only.
class BeepSound {
public:
    virtual ~BeepSound() = default;
    virtual bool play() = 0; // one beep, connecting first when needed; false when it was not heard
};

class Beeper {
public:
    using SoundMaker = std::function<std::unique_ptr<BeepSound>()>;

    // The sound is made on the new thread; fallback rings on the poster's thread.
    Beeper(SoundMaker makeSound, std::function<void()> fallback);
    // Stops the thread. A beep that still hangs is left to finish on its own: the program
    // never waits for it.
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    // Asks for a beep and returns at once. At most one request waits: a beep asked for while
    // the sound hangs is rung by the fallback and never played late.
    void post();

    struct Counts {
        int posted = 0;    // requests posted
        int taken = 0;     // requests the thread has taken up
        int played = 0;    // beeps the sound reported heard
        int fallbacks = 0; // beeps rung by the fallback
    };
    Counts counts() const;
    bool busy() const; // the thread is inside the sound

private:
    struct State;
    static void serve(const std::shared_ptr<State>& state, const SoundMaker& makeSound); // the thread
    std::shared_ptr<State> state_; // shared with the thread, which may outlive the beeper
    std::function<void()> fallback_;
};
