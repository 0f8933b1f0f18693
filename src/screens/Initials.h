// SPDX-License-Identifier: GPL-3.0-or-later
// The initials screen: a score that earned a place is given a name (typed in app/KeyEntry.cpp).
#pragma once

#include <string>

#include "screens/Screen.h"

class InitialsScreen : public Screen {
public:
    using Screen::Screen;

    // The level code typed before, given back once the name is in.
    std::string SavedCode;

    void Enter();
    void Tick();
    // Enter on this screen: the name typed so far and the score go into the hall of fame,
    // which is saved and shown.
    void Finish();
    Json::Object Dump() const;

private:
    void FireSparksNowAndThen();
};
