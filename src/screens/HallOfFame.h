// SPDX-License-Identifier: GPL-3.0-or-later
// The hall-of-fame screen: the table drawn on its board, under fireworks.
#pragma once

#include "screens/Screen.h"

class HallOfFameScreen : public Screen {
public:
    using Screen::Screen;

    // Which fireworks this showing fires: a picture's bursts, or sparks of every picture.
    int FireworkStyle = 0;

    void Enter();
    void Tick();
    Json::Object Dump() const;

private:
    void DrawHallTable();
    // Counts the screen's ticks; true on the one that ends its turn.
    bool TurnIsOver();
    void FireworksNowAndThen();
};
