// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/beeper.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct Beeper::State {
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool pending = false; // a request waits
    bool stop = false;    // the beeper is gone
    bool busy = false;    // inside the sound
    bool answers = true;  // the sound's last play was heard, or none was tried yet
    Counts counts;
    std::thread thread;
};

void Beeper::serve(const std::shared_ptr<State>& state, const SoundMaker& makeSound)
{
    std::unique_ptr<BeepSound> sound = makeSound();
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->pending || state->stop; });
        if (state->stop)
            break;
        state->pending = false;
        state->busy = true;
        ++state->counts.taken;
        lock.unlock();
        const bool heard = sound && sound->play();
        lock.lock();
        state->busy = false;
        state->answers = heard;
        if (heard)
            ++state->counts.played;
    }
    lock.unlock();
    sound.reset(); // on this thread, which made it
}

Beeper::Beeper(SoundMaker makeSound, std::function<void()> fallback)
    : state_(std::make_shared<State>()), fallback_(std::move(fallback))
{
    state_->thread = std::thread(&Beeper::serve, state_, std::move(makeSound));
}

Beeper::~Beeper()
{
    std::unique_lock lock(state_->mutex);
    state_->stop = true;
    const bool hangs = state_->busy;
    lock.unlock();
    state_->wake.notify_one();
    if (hangs)
        state_->thread.detach();
    else
        state_->thread.join();
}

void Beeper::post()
{
    std::unique_lock lock(state_->mutex);
    ++state_->counts.posted;
    const bool ringNow = state_->busy || !state_->answers;
    if (ringNow)
        ++state_->counts.fallbacks;
    // An idle thread tries the sound even when it did not answer last time: a server that has
    // come back plays again from the next beep on.
    if (!state_->busy) {
        state_->pending = true;
        state_->wake.notify_one();
    }
    lock.unlock();
    if (ringNow)
        fallback_();
}

Beeper::Counts Beeper::counts() const
{
    std::lock_guard lock(state_->mutex);
    return state_->counts;
}

bool Beeper::busy() const
{
    std::lock_guard lock(state_->mutex);
    return state_->busy;
}
