// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_sound.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <canberra.h>
#endif

namespace {

#ifdef _WIN32

// Queues the sound of the user's sound scheme and returns; Windows plays it on its own.
class MessageBeepSound final : public BeepSound {
public:
    bool play() override { return MessageBeep(MB_OK) != 0; }
};

#else

// One libcanberra context, which holds the connection to the sound server. A failed play drops
// it, so that the next play connects anew (to a server that was restarted, say).
class CanberraSound final : public BeepSound {
public:
    ~CanberraSound() override { disconnect(); }

    bool play() override
    {
        if (!connect())
            return false;
        const int result =
            ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "mark", nullptr);
        if (result != CA_SUCCESS)
            disconnect();
        return result == CA_SUCCESS;
    }

private:
    bool connect()
    {
        if (context_)
            return true;
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return false;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "ミルテカ", CA_PROP_APPLICATION_ID, MIRUTEKA_APP_ID,
                                nullptr);
        if (ca_context_open(context_) != CA_SUCCESS) {
            disconnect();
            return false;
        }
        return true;
    }

    void disconnect()
    {
        if (context_)
            ca_context_destroy(context_);
        context_ = nullptr;
    }

    ca_context* context_ = nullptr;
};

#endif

} // namespace

std::unique_ptr<BeepSound> makeSystemSound()
{
#ifdef _WIN32
    return std::make_unique<MessageBeepSound>();
#else
    return std::make_unique<CanberraSound>();
#endif
}
