// SPDX-License-Identifier: GPL-3.0-or-later
// The ending after the last level: the letters dance under fireworks until the button.
#pragma once

#include "screens/Screen.h"

class EndingScreen : public Screen {
public:
    using Screen::Screen;

    int BurstDelay = 0;

    void Enter();
    void Tick();
    Json::Object Dump() const;

private:
    void DrawBackdrop();
    void BurstNowAndThen();
    void Burst();
    // A place in the hall of fame is typed in (true: nothing more this tick); without one the
    // title comes.
    bool LeaveOnButton();
};
