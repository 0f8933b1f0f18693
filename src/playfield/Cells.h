// SPDX-License-Identifier: GPL-3.0-or-later
// What a cell of the stone grid holds, and the stone a throw carries.
#pragma once

#include <cstdint>

enum CellValue : std::int32_t {
    // What the stone map gives for a cell beyond its columns: its filler leaves it in the
    // hidden column 9 until the level's layout is written back.
    OutsideMap = -1,
    EmptyCell = 0,
    // The coloured stones, 1 to 12; any value not named here is an inert stone.
    FirstStone = 1,
    LastStone = 12,
    BombStone = 13,
    LaserStone = 14,
    TimerStone = 15,
    // Never in the grid: the stone kind of a throw (NextStone) that ploughs instead of settling.
    PowerStone = 17,
    BonusStone = 19,
};
