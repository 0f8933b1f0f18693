// SPDX-License-Identifier: GPL-3.0-or-later
// What every screen shares: the game it shows through, and the two verbs the game drives it
// by. Enter() puts the screen up and makes it the one that shows; Tick() is its part of the
// frame tick. The game owns one object of each screen, made once, so a tick allocates nothing.
#pragma once

#include "platform/Json.h"

class TForm1;

class Screen {
public:
    explicit Screen(TForm1& game) : Game(game) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The screen's own counters by name, for the dumps; most screens keep none.
    Json::Object Dump() const { return {}; }

protected:
    // The sprites moved a fixed step and drawn, for the screens that do not take the lag.
    void MoveAndDrawSprites();
    // The animated backdrop under the sprites, moved a fixed step and drawn.
    void DrawBackdropAndSprites();
    // The attract screens' frame: backdrop, sprites swept, moved and drawn, input read.
    void DrawAttractFrame();
    // Eight sparks of a built-in picture from one random point, kept as the game's
    // FireworkCentre (credits, hall of fame and ending).
    void FireSparkBurst(int picture, int z);
    // Eight sparks, each from its own random point; EachItsOwnPicture gives spark i picture i.
    static constexpr int EachItsOwnPicture = -1;
    void FireScatteredSparks(int picture, int z);
    // The attract screens give way to the title at the button, read once more after a poll.
    void BackToTitleOnButton();

    TForm1& Game;
};
