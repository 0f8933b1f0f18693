// SPDX-License-Identifier: GPL-3.0-or-later
// The two map sprites behind the play: the scrolling backdrop and the stone map, which shows
// StoneGrid and slides the stones in at the start of a level.
#pragma once

#include "platform/Sprites.h"

class tback : public TBackgroundSprite {
public:
    explicit tback(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tback"; }
};

class tstonemap : public TBackgroundSprite {
public:
    explicit tstonemap(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tstonemap"; }

    // Rows 1 to 11, columns 0 to 9; column 9 lies beyond the map and reads -1.
    void GridFromMap();
    // Rows 1 to 11, columns 0 to 9; the map ignores column 9 and row 0 is never written.
    void MapFromGrid();
};
