// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen, which every game starts from: it zooms in, then waits for the button or
// gives way to the hall of fame.
#pragma once

#include "screens/Screen.h"

class TitleScreen : public Screen {
public:
    using Screen::Screen;

    int ZoomStep = 0;

    void Enter();
    void Tick();
    Json::Object Dump() const;

private:
    void ZoomIn();
    // Counts the screen's ticks; true on the one that ends its turn.
    bool TurnIsOver();
    // The button starts a game once the zoom is done.
    bool StartPressed() const;
    void StartTyping();
};
