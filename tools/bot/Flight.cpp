// SPDX-License-Identifier: GPL-3.0-or-later
#include "Flight.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "playfield/Playfield.h"

namespace bot {

namespace {

// A stone whose y has passed this is reported as FallsOut at the start of a step, before any
// collision or cell is checked.
constexpr double DeathY = 330;
constexpr double LeftWallX = 24, RightWallX = 216, CeilingY = 23;
constexpr int Speed = 6;
constexpr int ShotSize = 12;
constexpr int LowestLandingRow = 10;
constexpr int MaxSteps = 400;

int Round(double v) { return int(std::nearbyint(v)); }

// Linear extrapolation truncated toward zero, size kept; x 10, vx 1.5, steps 3 gives 14.5, so 14.
Box At(const Mover& m, int steps) {
    return {int(m.x + m.vx * steps), int(m.y + m.vy * steps), m.w, m.h};
}

// Moves first, then bounces only the direction; the position is not pulled back inside. The left
// wall forces dirX positive, while the right wall and the ceiling flip the sign.
void MoveAndBounce(double& x, double& y, float& dirX, float& dirY) {
    if (dirY != 0) y = y + Speed * double(dirY);
    if (dirX != 0) x = x + Speed * double(dirX);
    if (x <= LeftWallX) dirX = std::fabs(dirX);
    if (x >= RightWallX) dirX = -dirX;
    if (y <= CeilingY) dirY = -dirY;
}

// The game's recursion, neighbour by neighbour in its order.
void Fill(Grid& grid, int c, int r, int v, int& count) {
    static constexpr int Order[8][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    for (const auto& d : Order) {
        const int nc = c + d[0], nr = r + d[1];
        // Columns 0 to 9 and rows 0 to 12 are searched, wider than the nine columns the laser
        // sweeps.
        if (nc < 0 || nc > 9 || nr < 0 || nr > 12) continue;
        if (grid[nc][nr] != v) continue;
        // Zeroing before recursing marks the cell visited. The start cell is cleared only when a
        // neighbour reaches back to it: two touching stones of v give a count of 2, while a lone
        // stone gives 0 and keeps its value.
        grid[nc][nr] = 0;
        Fill(grid, nc, nr, v, count);
        ++count;
    }
}

}  // namespace

// The tables are whatever a fresh Playfield's own generator writes, copied out so the bot shares
// them.
ArcTables::ArcTables() {
    Playfield field;
    field.MakeArcTables();
    std::copy(std::begin(field.ArcX), std::end(field.ArcX), X);
    std::copy(std::begin(field.ArcY), std::end(field.ArcY), Y);
}

ShotState Launch(const ArcTables& arc, const Throw& t) {
    const double playerX = t.heroX - 38;
    // An up throw always reads arc entry 32, whatever the marker says.
    int aim = t.straight ? 32 : t.aim;
    // Aims that would start too far left are replaced from the hero's position: playerX 2 gives
    // aim 16, and never below 0. Too far right is forced to 28.
    if (arc.X[aim] + playerX < 20) aim = std::max(0, Round(18 - playerX));
    if (arc.X[aim] + playerX > 214) aim = 28;
    ShotState s;
    s.aimUsed = aim;
    // The direction comes from the entry two past the aim; an up throw has no sideways part.
    s.dirX = t.straight ? 0.0f : float(arc.X[aim + 2] / 32.0 - 1.08);
    s.dirY = float(arc.Y[aim + 2] / 32.0 - 1.08);
    // The start is HeroY + 2, and the start x equals heroX, capped at 217.
    s.y = HeroY - 34 + 36;
    s.x = std::min(playerX + 38, 217.0);
    return s;
}

int ClearGroup(Grid& grid, int col, int row, int value) {
    int count = 0;
    Fill(grid, col, row, value, count);
    return count;
}

void BombCells(Grid& grid, int c, int r) {
    auto clear = [&](int col, int row) {
        if (col >= 0 && StoneGrid::Contains(col, row)) grid[col][row] = 0;
    };
    // The centre is cleared unchecked, so (c, r) must lie in the grid.
    grid[c][r] = 0;
    // The right run stops at column 8 and the left run's negative columns are skipped. A bomb at
    // (4,3) empties columns 2 to 6 of row 3 and columns 3 to 5 of rows 2 and 4: 11 cells.
    for (int k = c; k <= std::min(c + 2, 8); ++k) clear(k, r);
    for (int k = c - 2; k <= c; ++k) clear(k, r);
    for (int k = c - 1; k <= c + 1; ++k) {
        if (r > 0) clear(k, r - 1);
        clear(k, r + 1);
    }
}

Box BombBlast(int col, int row) { return {StoneGrid::EdgeOf(col), StoneGrid::EdgeOf(row), 64, 64}; }

Box LaserBand(int row) { return {24, StoneGrid::EdgeOf(row), 24 * 8 + 20, 20}; }

// Touching edges do not count: x 0 with w 12 against x 12 gives 12 < 12, false.
bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Flight Fly(const Grid& grid, const ShotState& start, int kind, const std::vector<Mover>& enemies,
           const std::vector<Mover>& bullets, int delay) {
    Flight f;
    f.after = grid;
    Grid& g = f.after;
    double x = start.x, y = start.y;
    float dirX = start.dirX, dirY = start.dirY;
    int lastCol = 0, lastRow = 0;
    const bool power = kind == PowerStone;
    for (int step = 0; step < MaxSteps; ++step) {
        // These are recorded before the step runs, so on return they describe where the ending
        // step began.
        f.steps = step;
        f.endX = x;
        f.endY = y;
        if (y > DeathY) {
            f.outcome = Flight::FallsOut;
            return f;
        }
        // What the stone touches before it moves.
        const Box me{int(x), int(y), ShotSize, ShotSize};
        bool dead = false;
        // Movers are placed delay + step steps ahead. A power stone is not stopped by bullets; it
        // keeps the last overlapping index in bulletHit.
        for (std::size_t i = 0; i < bullets.size() && !dead; ++i)
            if (Overlap(me, At(bullets[i], delay + step))) {
                f.bulletHit = int(i);
                if (!power) {
                    f.outcome = Flight::HitsBullet;
                    dead = true;
                }
            }
        for (std::size_t i = 0; i < enemies.size() && !dead; ++i)
            if (Overlap(me, At(enemies[i], delay + step))) {
                f.outcome = Flight::HitsEnemy;
                f.enemyHit = int(i);
                dead = true;
            }

        // When the stone moves down, the probe is the cell below it.
        const int col = StoneGrid::ThrownColumn(x);
        int row = StoneGrid::ThrownRow(y);
        if (Speed * double(dirY) > 0) ++row;
        if (!StoneGrid::Contains(col, row)) {
            // A hit stone still resolves the cell it is over. A special stone overrides the
            // outcome with Special, while settling and Stuck keep the hit outcome.
            if (dead) return f;
            MoveAndBounce(x, y, dirX, dirY);
            continue;
        }

        // A power stone moves first, then empties the pre-move probe cell if it holds a positive
        // value. Negative cells neither stop it nor are cleared.
        if (power) {
            if (dead) return f;
            MoveAndBounce(x, y, dirX, dirY);
            if (g[col][row] > 0) {
                g[col][row] = 0;
                ++f.cleared;
            }
            continue;
        }

        const int v = g[col][row];
        if (v == BonusStone || v == TimerStone || v == LaserStone || v == BombStone) {
            f.outcome = Flight::Special;
            f.special = v;
            f.probeCol = col;
            f.probeRow = row;
            if (v == LaserStone) {
                // All nine columns of the probe row are emptied; any nonzero value counts,
                // negative ones too.
                for (int k = 0; k <= 8; ++k)
                    if (g[k][row] != 0) {
                        g[k][row] = 0;
                        ++f.cleared;
                    }
            } else if (v == BombStone) {
                // The bomb's tally compares the grid before and after, counting every cell that
                // went from nonzero to zero.
                Grid before = g;
                BombCells(g, col, row);
                for (int c = 0; c < GridSize; ++c)
                    for (int r = 0; r < GridSize; ++r) f.cleared += before[c][r] != 0 && g[c][r] == 0;
            } else {
                g[col][row] = 0;
            }
            return f;
        }
        // Empty cells are remembered as the last free cell, the landing spot for the settle below.
        if (v == 0) {
            if (dead) return f;
            MoveAndBounce(x, y, dirX, dirY);
            lastCol = col;
            lastRow = row;
            continue;
        }
        // Settling.
        f.probeCol = col;
        f.probeRow = row;
        // Below row 10 the stone replaces the probe cell's value itself, and no group is cleared.
        if (row > LowestLandingRow) {
            g[col][row] = kind + 1;
            f.landCol = col;
            f.landRow = row;
            if (!dead) f.outcome = Flight::Settles;
            return f;
        }
        if (v < 0) {
            if (!dead) f.outcome = Flight::Stuck;
            return f;
        }
        // Otherwise it lands in the last free cell passed. That cell stays (0,0) until the stone
        // crosses an empty in-grid cell.
        g[lastCol][lastRow] = kind + 1;
        f.landCol = lastCol;
        f.landRow = lastRow;
        // The group includes the new stone; with no matching neighbour this is 0 and the stone
        // stays.
        f.cleared = ClearGroup(g, lastCol, lastRow, kind + 1);
        if (!dead) f.outcome = Flight::Settles;
        return f;
    }
    // 400 steps without an ending also count as Stuck.
    f.outcome = Flight::Stuck;
    return f;
}

}  // namespace bot
