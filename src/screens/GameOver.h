// SPDX-License-Identifier: GPL-3.0-or-later
// The game-over screen: a white flash fading to the last frame in grey, and the banner.
#pragma once

#include "screens/Screen.h"

class GameOverScreen : public Screen {
public:
    using Screen::Screen;

    int FadeLevel = 0;

    void Enter();
    void Tick();
    Json::Object Dump() const;

private:
    // True while the flash still fades.
    bool Fading();
    void DrawGreyFrame();
    // A place in the hall of fame is typed in; without one the title comes.
    void LeaveOnButton();
};
