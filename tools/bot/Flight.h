// SPDX-License-Identifier: GPL-3.0-or-later
// A thrown stone's flight worked out on a copy of the stone grid, so the bot can try every
// spot and angle before it walks anywhere. Follows the game's own rules step for step: the
// probe cell, the bounces, the settling in the last free cell, the group that goes with it and
// what the special stones do.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "playfield/Cells.h"
#include "playfield/Player.h"
#include "playfield/StoneGrid.h"

namespace bot {

constexpr int GridSize = StoneGrid::Size;
// Indexed [column][row], as the game's StoneGrid.
using Grid = std::array<std::array<std::int32_t, GridSize>, GridSize>;

// Where the hero stands; a stone leaves his hands two pixels lower.
constexpr double HeroY = tplayer::StartY;

// The game's arc tables, as every level start makes them.
struct ArcTables {
    int X[129], Y[129];
    ArcTables();
};

// How a throw is made: where the hero stands, where the marker sits and whether "up" was
// pressed (which drops the sideways part).
struct Throw {
    int heroX = int(tplayer::StartX);
    int aim = 32;
    bool straight = false;
};

// A stone just thrown: its corrected aim, start point and direction.
struct ShotState {
    double x = 0, y = 0;
    float dirX = 0, dirY = 0;
    int aimUsed = 0;
};
ShotState Launch(const ArcTables& arc, const Throw& t);

// Something that moves in a straight line and can stop a stone: an enemy or an enemy bullet,
// seen `delay` steps before the stone starts.
struct Mover {
    double x = 0, y = 0;  // top-left corner now
    double vx = 0, vy = 0;
    int w = 24, h = 23;
    int id = -1;
};

struct Flight {
    enum Outcome { Settles, Special, FallsOut, HitsEnemy, HitsBullet, Stuck } outcome = FallsOut;
    int steps = 0;           // move steps flown
    int probeCol = -1, probeRow = -1;  // the cell that stopped it, or the special stone
    int landCol = -1, landRow = -1;    // where it settled
    int special = 0;         // the special stone's value
    int cleared = 0;         // stones removed by its group, bomb, laser or plough
    int enemyHit = -1;       // the enemy it touched (index in the list), or -1
    int bulletHit = -1;      // the bullet it touched, or -1
    double endX = 0, endY = 0;
    Grid after{};            // the grid once it is done
};

// Flies a stone of `kind` (0 to 11, or PowerStone) from `start` over `grid`. `enemies` and
// `bullets` are seen `delay` steps before the stone's first move step.
Flight Fly(const Grid& grid, const ShotState& start, int kind, const std::vector<Mover>& enemies,
           const std::vector<Mover>& bullets, int delay);

// Removes the group of `value` around (col, row) as the game does; the size removed, 0 when
// no neighbour matches.
int ClearGroup(Grid& grid, int col, int row, int value);

// The cells a bomb at (col, row) empties, and the box its blast hurts.
void BombCells(Grid& grid, int col, int row);
struct Box {
    int x, y, w, h;
};
Box BombBlast(int col, int row);
// The band the laser beams of row `row` line.
Box LaserBand(int row);

// Strict overlap of two boxes.
bool Overlap(const Box& a, const Box& b);

}  // namespace bot
