// SPDX-License-Identifier: GPL-3.0-or-later
#include "enemies/Moving.h"

#include <cstdint>
#include <initializer_list>

#include "app/TForm1.h"

namespace {

// Columns run from 0 to 8; reaching column 9 counts as the right wall.
constexpr int FieldColumns = 9;
// Row 12 is the floor that downward movement stops at.
constexpr int FloorRow = 12;
constexpr double DiveDepth = 280;  // just below the hero's line
// The diver sweeps between X 20 and 214 and plays "shot1" at each turn.
constexpr double DiverLeft = 20, DiverRight = 214;

// A level may put an enemy anywhere; outside the grid there are no stones.
bool StoneAt(const TForm1& game, int col, int row) {
    // The grid bounds are checked before indexing, so an enemy outside the grid finds no stones.
    if (!StoneGrid::Contains(col, row)) return false;
    return game.Field.StoneGrid[col][row] != EmptyCell;
}

// Builds one bit per direction: Dirs({1, 2, 3}) is binary 1110, or 14.
constexpr unsigned Dirs(std::initializer_list<int> dirs) {
    unsigned set = 0;
    for (int d : dirs) set |= 1u << d;
    return set;
}

// Draws until the direction is one of `allowed`.
int PickFrom(TForm1& game, unsigned allowed) {
    // `allowed` must hold a bit that Random(4) can draw, or this loop never returns.
    for (;;) {
        const int d = game.Random(4);
        if (allowed & (1u << d)) return d;
    }
}

}  // namespace

// ---- tMovingTama --------------------------------------------------------------------------

tMovingTama::tMovingTama(TSpriteEngine& engine) : tTamasprite(engine) {}

// WaitBase comes from the level as any 32-bit number; the sum wraps as 32-bit arithmetic does.
void tMovingTama::Wait() {
    // With WaitBase at INT32_MAX, adding even 1 wraps to a negative counter, which MoveStep treats
    // as no wait.
    WaitCounter = int(std::int32_t(std::uint32_t(WaitBase) + std::uint32_t(GameOf(*this).Random(32))));
}

void tMovingTama::PickDir(unsigned allowed) { Dir = PickFrom(GameOf(*this), allowed); }

void tMovingTama::MoveStep(int lag) {
    tTamasprite::MoveStep(lag);
    TForm1& game = GameOf(*this);
    // Frozen time stops movement and waiting, though the base step above has already run.
    if (game.Field.FreezeTime > 0) return;
    // A positive counter pauses the enemy for that many steps before it moves again.
    if (WaitCounter > 0) {
        --WaitCounter;
        return;
    }
    const double s = Speed;

    if (MovePattern == 0) {
        // Patrols move first and test where they got to.
        if (Dir == 0) {
            X -= s;
            // The left edge is tested at X + 5, on the row from Y - 24. The stone looked for is
            // one row lower, in the column to the left.
            const int c = StoneGrid::CellAt(X + 5), r = StoneGrid::CellAt(Y - 24);
            // At column 0 the patroller turns without stepping back, since no stone caused the
            // turn.
            if (c <= 0) {
                Wait();
                Dir = 1;
            } else if (StoneAt(game, c - 1, r + 1)) {
                Wait();
                Dir = 1;
                // The step into a stone is undone, so the patroller never ends a step inside one.
                X += s;
            }
        } else if (Dir == 1) {
            X += s;
            const int c = StoneGrid::CellAt(X + 1), r = StoneGrid::CellAt(Y - 24);
            // Column 9 counts as the right wall, past the last column.
            if (c >= FieldColumns) {
                Wait();
                Dir = 0;
            } else if (StoneAt(game, c, r + 1)) {
                Wait();
                Dir = 0;
                X -= s;
            }
        }
    } else if (MovePattern == 1) {
        if (Dir == 0) {
            Y -= s;
            // A vertical patrol tests its top at Y going up and its bottom at Y + 20 going down.
            const int c = StoneGrid::CellAt(X), r = StoneGrid::CellAt(Y);
            if (r <= 0) {
                Wait();
                Dir = 1;
            } else if (StoneAt(game, c, r)) {
                Wait();
                Dir = 1;
                Y += s;
            }
        } else if (Dir == 1) {
            Y += s;
            const int c = StoneGrid::CellAt(X), r = StoneGrid::CellAt(Y + 20);
            // The floor row turns the patroller without undoing the step.
            if (r >= FloorRow) {
                Wait();
                Dir = 0;
            } else if (StoneAt(game, c, r)) {
                Wait();
                Dir = 0;
                Y -= s;
            }
        }
    } else if (MovePattern == 2) {
        // The wanderer tests first; a blocked or random turn also steps back.
        const bool turn = game.Random(64) == 32;
        // A random turn happens only when Random(64) draws 32. A blocked or turning wanderer
        // waits, picks one of the other directions and steps back the way it came.
        switch (Dir) {
        case 0: {
            const int c = StoneGrid::CellAt(X), r = StoneGrid::CellAt(Y);
            // At the top row it turns in place without a step back.
            if (r <= 0) {
                Wait();
                PickDir(Dirs({1, 2, 3}));
            } else if (StoneAt(game, c, r) || turn) {
                Wait();
                PickDir(Dirs({1, 2, 3}));
                Y += s;
            } else {
                Y -= s;
            }
            break;
        }
        case 1: {
            const int c = StoneGrid::CellAt(X), r = StoneGrid::CellAt(Y + 20);
            if (r >= FloorRow) {
                Wait();
                PickDir(Dirs({0, 2, 3}));
            } else if (StoneAt(game, c, r) || turn) {
                Wait();
                PickDir(Dirs({0, 2, 3}));
                Y -= s;
            } else {
                Y += s;
            }
            break;
        }
        case 2: {
            const int c = StoneGrid::CellAt(X + 5), r = StoneGrid::CellAt(Y - 24);
            if (c <= 0) {
                Wait();
                PickDir(Dirs({0, 1, 3}));
            } else if (StoneAt(game, c - 1, r + 1) || turn) {
                Wait();
                PickDir(Dirs({0, 1, 3}));
                X += s;
            } else {
                X -= s;
            }
            break;
        }
        case 3: {
            const int c = StoneGrid::CellAt(X + 1), r = StoneGrid::CellAt(Y - 24);
            if (c >= FieldColumns) {
                Wait();
                // At the right wall, Random(2) picks up (0) or down (1) directly.
                Dir = game.Random(2);
            } else if (StoneAt(game, c, r + 1) || turn) {
                Wait();
                // Random(3) picks up, down or left, so the blocked wanderer never keeps going
                // right.
                Dir = game.Random(3);
                X -= s;
            } else {
                X += s;
            }
            break;
        }
        default:
            break;
        }
    }
}

// ---- tMeanTama ----------------------------------------------------------------------------

tMeanTama::tMeanTama(TSpriteEngine& engine) : tTamasprite(engine) {}

void tMeanTama::PickDir(unsigned allowed) { Dir = PickFrom(GameOf(*this), allowed); }

void tMeanTama::MoveStep(int lag) {
    tTamasprite::MoveStep(lag);
    // Frozen time stops every behaviour.
    if (GameOf(*this).Field.FreezeTime > 0) return;
    switch (Behaviour) {
    case 0: Wander(); break;
    case 1: Chase(); break;
    case 2: Dive(); break;
    default: break;
    }
}

// Flies over stones and never pauses; a random turn still takes this step the old way.
void tMeanTama::Wander() {
    TForm1& game = GameOf(*this);
    const double s = Speed;
    // A mean wanderer turns only when Random(16) draws 8. It still takes this step in its old
    // direction, and it never waits.
    const bool turn = game.Random(16) == 8;
    switch (Dir) {
    case 0:
        // The top limit is Y 24 in pixels, not a grid row.
        if (Y <= 24) {
            PickDir(Dirs({1, 2, 3}));
        } else {
            if (turn) PickDir(Dirs({1, 2, 3}));
            Y -= s;
        }
        break;
    case 1:
        if (StoneGrid::CellAt(Y + 20) >= FloorRow) {
            PickDir(Dirs({0, 2, 3}));
        } else {
            if (turn) PickDir(Dirs({0, 2, 3}));
            Y += s;
        }
        break;
    case 2:
        if (StoneGrid::CellAt(X + 5) <= 0) {
            PickDir(Dirs({0, 1, 3}));
        } else {
            if (turn) PickDir(Dirs({0, 1, 3}));
            X -= s;
        }
        break;
    case 3:
        if (StoneGrid::CellAt(X + 5) >= FieldColumns) {
            // At the right edge, Random(2) picks up (0) or down (1).
            Dir = game.Random(2);
        } else {
            if (turn) Dir = game.Random(3);
            X += s;
        }
        break;
    default:
        break;
    }
}

void tMeanTama::Chase() {
    // Straight under the hero's line the aim has no answer; keep flying as before.
    AimAtPlayer(GameOf(*this), X, Y, chaseVX_, chaseVY_);
    // LimitEach works on copies, so chaseVX_ and chaseVY_ keep the aim as AimAtPlayer left it for
    // the next step. Only half of the limited aim is applied each step.
    double vx = chaseVX_, vy = chaseVY_;
    LimitEach(vx, vy);
    X += vx / 2;
    Y += vy / 2;
}

void tMeanTama::Dive() {
    TForm1& game = GameOf(*this);
    const double s = Speed;
    // The sideways sweep runs at Speed on every step, whatever the vertical phase.
    if (HDir == 0) {
        if (X > DiverLeft) {
            X -= s;
        } else {
            game.PlayWave("shot1");
            HDir = 1;
        }
    } else if (HDir == 1) {
        if (X < DiverRight) {
            X += s;
        } else {
            game.PlayWave("shot1");
            HDir = 0;
        }
    }

    // Without a divisor there is no vertical step to take: it only sweeps sideways.
    if (Divisor == 0) return;
    // On the way down the step grows by 1/Divisor each time: with Divisor 4 the steps are 0, 0.25,
    // 0.5 and so on, until Y passes 280.
    if (Rising == 0) {
        if (Y < DiveDepth) {
            Y += double(Accel) / Divisor;
            ++Accel;
        }
        // This is a separate test, so the step that carries Y past DiveDepth turns the diver at
        // once.
        if (Y > DiveDepth) {
            game.PlayWave("shot1");
            Rising = 1;
        }
    } else if (Rising == 1) {
        // On the way up Accel counts down, so the climb slows. Once Y is above Baseline the diver
        // falls again from a standing start.
        if (Baseline < Y) {
            Y -= double(Accel) / Divisor;
            --Accel;
        }
        if (Baseline > Y) {
            Rising = 0;
            Accel = 0;
        }
    }
}
