// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's logo at start-up: a jingle, then the logo zooms in until it fills the window.
#pragma once

#include <cstdint>

#include "screens/Screen.h"

class LogoIntro : public Screen {
public:
    using Screen::Screen;

    std::uint8_t LogoDelay = 0, LogoTicks = 0, LogoShrink = 0;

    void Enter();
    void Tick();
    Json::Object Dump() const;

private:
    // True while the logo waits for its jingle.
    bool Waiting();
    void ZoomLogo();
    // The window takes the screens' size and the player's display settings; the title comes.
    void HandOverToTitle();
};
