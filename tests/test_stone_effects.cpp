// SPDX-License-Identifier: GPL-3.0-or-later
// Special stones, the power stone, the laser beam, explosions, and the fights between the
// hero's stones, the hero and the enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Explosion.h"
#include "effects/Particles.h"
#include "enemies/Tama.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "playfield/Player.h"
#include "playfield/Shot.h"
#include "playfield/StoneEffects.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;  // (column, row)

// Every cell FillGrid touches gets this value, so a cell that still holds 3 after a step was left
// alone by the effect under test.
constexpr int Plain = 3;  // an ordinary stone

// Each test gets a fresh platform and form. The constructor shows the form, loads the picture and
// sound sets, then clears the sprite engine and the sound log, so the helpers below count only
// what the test itself creates or plays.
class SpecialStones : public ::testing::Test {
protected:
    SpecialStones() : machine(GORBIN_DATA_DIR) {
        // The random seed is fixed so that any random draw in the game gives the same sequence on
        // every run, which keeps the exact counts of stars, items and sparkles repeatable.
        machine.Machine.RandomSeed = 5;
        form.FormShow();
        form.LoadPictureSet("kr0");
        form.LoadSoundSet("em");
        // The sprite engine is emptied after the form is shown and the sets are loaded, so All and
        // CountOf start from zero.
        form.DXSpriteEngine1.Clear();
        form.GameState = gsPlaying;
        // The sound log is cleared here so Heard counts only sounds played inside the test body.
        machine.Sound.Played.clear();
    }

    // Walks the engine by index and keeps each sprite whose dynamic type is T or derives from it,
    // in engine order; the laser test relies on that order when it compares segment positions.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (int i = 0; i < form.DXSpriteEngine1.Count(); ++i)
            if (auto* s = dynamic_cast<T*>(&form.DXSpriteEngine1.At(i))) found.push_back(s);
        return found;
    }
    template <class T>
    int CountOf() const {
        return int(All<T>().size());
    }
    // Each play adds one entry to the log, so a sound played nine times counts nine, as with the
    // laser's "Lazer" per segment.
    int Heard(const std::string& name) const {
        return int(std::count(machine.Sound.Played.begin(), machine.Sound.Played.end(), name));
    }

    // Ordinary stones in every visible cell of rows 0 to 12, the hidden column as a level
    // leaves it.
    void FillGrid() {
        // Columns 0 to 8 are the visible ones; column 9 gets OutsideMap, so an effect that writes
        // 0 there shows up in the checks.
        for (int c = 0; c <= 8; ++c)
            for (int r = 0; r <= 12; ++r) form.Field.StoneGrid[c][r] = Plain;
        for (int r = 0; r <= 12; ++r) form.Field.StoneGrid[9][r] = OutsideMap;
    }

    // Kind 0 is an ordinary stone and PowerStone makes a power stone; the direction is a unit
    // vector and Speed sets how far a step moves it.
    TShot& Shot(double x, double y, float dirX, float dirY, int kind = 0) {
        TShot& shot = form.DXSpriteEngine1.Add<TShot>();
        shot.Speed = 6;
        shot.Kind = kind;
        shot.X = x;
        shot.Y = y;
        shot.DirX = dirX;
        shot.DirY = dirY;
        return shot;
    }
    // A rising shot whose next probe is the cell (col, row).
    TShot& ShotInto(int col, int row, int kind = 0) {
        // For column 4, row 5 this gives (120, 132) moving straight up.
        return Shot(24 * (col + 1), 24 * row + 12, 0, -1.0f, kind);
    }
    tTamasprite& Enemy(double x, double y, int hitPoints) {
        tTamasprite& enemy = form.DXSpriteEngine1.Add<tTamasprite>();
        enemy.X = x;
        enemy.Y = y;
        enemy.HitPoints = hitPoints;
        return enemy;
    }
    tTamaShot& Bullet(double x, double y) {
        tTamaShot& bullet = form.DXSpriteEngine1.Add<tTamaShot>();
        bullet.X = x;
        bullet.Y = y;
        return bullet;
    }
    // Creating an explosion plays its sound straight away (see the boom test), which is why
    // several tests clear the sound log after calling this.
    Texplosion& Explosion(double x, double y, int harmless) {
        Texplosion& blast = form.DXSpriteEngine1.Add<Texplosion>();
        blast.X = x;
        blast.Y = y;
        blast.Harmless = harmless;
        return blast;
    }

    // The platform must stay declared before the form, because the form's initializer reads
    // machine.Machine and members are built in declaration order.
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};
};

// ---- the special stones ---------------------------------------------------------------------

TEST_F(SpecialStones, SpecialStoneFiresInsteadOfLanding) {
    // heard is how often the sound plays, freeze the expected FreezeTime, beams the laser segments
    // and items the bonus items left behind.
    struct Case {
        const char* what;
        int stone;
        const char* sound;
        int heard, points, freeze, beams, items;
    } cases[] = {
        {"bonus", BonusStone, "Good", 1, 5000, 0, 0, 3},
        {"timer", TimerStone, "Timer", 1, 0, 350, 0, 0},
        {"laser", LaserStone, "Lazer", 9, 0, 0, 9, 0},  // one a segment
        {"bomb", BombStone, "Boom", 1, 2500, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        form.Scores.Score = 0;
        form.Field.FreezeTime = 0;
        form.Field.MapRefresh = false;
        machine.Sound.Played.clear();
        // Clears 17 × 17 ints from [0][0] on, so apart from the special stone every cell is empty,
        // hidden column included.
        std::fill(&form.Field.StoneGrid[0][0], &form.Field.StoneGrid[0][0] + 17 * 17, 0);
        form.Field.StoneGrid[4][5] = c.stone;
        TShot& shot = ShotInto(4, 5);
        // The shot records (4, 6), the cell below the stone, as its last cell; an ordinary stone
        // lands there (see ShotThatDiesOnAnEnemyStillLands), so checking that (4, 6) stays 0 shows
        // the special stone did not settle.
        shot.LastCol = 4;
        shot.LastRow = 6;

        shot.MoveStep(1);

        EXPECT_TRUE(shot.Dead());
        EXPECT_EQ(form.Field.StoneGrid[4][5], 0);
        EXPECT_EQ(form.Field.StoneGrid[4][6], 0) << "the stone must not settle";
        EXPECT_TRUE(form.Field.MapRefresh);
        EXPECT_EQ(Heard(c.sound), c.heard);
        EXPECT_EQ(form.Scores.Score, c.points);
        EXPECT_EQ(form.Field.FreezeTime, c.freeze);
        EXPECT_EQ(CountOf<tlazer>(), c.beams);
        EXPECT_EQ(CountOf<Tbonus>(), c.items);
    }
}

// The freeze is reset, not added to: with 349 ticks already running, adding would give 699, but
// each case expects exactly 350.
TEST_F(SpecialStones, TimerStoneFreezesForThreeHundredFiftyTicksAfresh) {
    for (int running : {0, 100, 349}) {
        form.Field.FreezeTime = running;
        form.Field.StoneGrid[2][3] = TimerStone;
        ShotInto(2, 3).MoveStep(1);
        EXPECT_EQ(form.Field.FreezeTime, 350) << "freeze running " << running;
    }
}

TEST_F(SpecialStones, BonusStonePaysAFountainOfStarsThreeItemsAndTheLabel) {
    form.Field.StoneGrid[6][4] = BonusStone;
    ShotInto(6, 4).MoveStep(1);

    const auto stars = All<TFX3>();
    ASSERT_EQ(stars.size(), 248u);
    for (const TFX3* star : stars) {
        ASSERT_TRUE(star->Image);
        EXPECT_EQ(star->Image->Name, "Fx7");
        EXPECT_FALSE(star->Looping);
    }
    EXPECT_EQ(form.Scores.Score, 5000);
    EXPECT_EQ(CountOf<Tbonus>(), 3);
    const auto labels = All<tbonusscore>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Pattern, 6);
}

// The patch is five cells across the bomb's row plus the three-cell rows above and below, clipped
// at column 0. At column 8 the bomb's own row stops at column 8, yet the rows above and below
// reach the hidden column 9.
TEST_F(SpecialStones, BombClearsItsPatchAndNothingElse) {
    struct Case {
        const char* what;
        int col, row;
        CellSet cleared;
    } cases[] = {
        {"middle", 4, 5,
         {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {3, 4}, {4, 4}, {5, 4}, {3, 6}, {4, 6}, {5, 6}}},
        {"column 0", 0, 5, {{0, 5}, {1, 5}, {2, 5}, {0, 4}, {1, 4}, {0, 6}, {1, 6}}},
        {"column 1", 1, 5,
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {0, 4}, {1, 4}, {2, 4}, {0, 6}, {1, 6}, {2, 6}}},
        {"column 8 reaches the hidden column above and below", 8, 5,
         {{6, 5}, {7, 5}, {8, 5}, {7, 4}, {8, 4}, {9, 4}, {7, 6}, {8, 6}, {9, 6}}},
        {"row 1 reaches row 0", 4, 1,
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {3, 0}, {4, 0}, {5, 0}, {3, 2}, {4, 2}, {5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        FillGrid();
        form.Field.StoneGrid[c.col][c.row] = BombStone;
        TShot& shot = ShotInto(c.col, c.row);

        shot.MoveStep(1);

        EXPECT_TRUE(shot.Dead());
        // Every cell of columns 0 to 9, rows 0 to 12 is checked, so a cell cleared outside the
        // patch fails as surely as one left standing inside it.
        for (int col = 0; col <= 9; ++col)
            for (int row = 0; row <= 12; ++row) {
                // FillGrid put OutsideMap into column 9; the expectation writes that value as -1.
                const int before = col == 9 ? -1 : Plain;
                const int expected = c.cleared.count({col, row}) ? 0 : before;
                EXPECT_EQ(form.Field.StoneGrid[col][row], expected) << col << "," << row;
            }
        const auto blasts = All<Texplosion>();
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_EQ(blasts[0]->Harmless, 0);
        // The blast sits at 24 times the cell indices, so the middle case at column 4, row 5
        // expects (96, 120).
        EXPECT_EQ(blasts[0]->X, 24 * c.col);
        EXPECT_EQ(blasts[0]->Y, 24 * c.row);
        EXPECT_EQ(CountOf<TFX3>(), 512);
        EXPECT_TRUE(form.Field.Hero.Cheer);
    }
}

// Special stones inside the trigger's reach are cleared without their own effects: no freeze, no
// "Good" or "Timer" sound, only the bomb's 2500 points, and no second set of beams.
TEST_F(SpecialStones, SpecialStonesCaughtByABombOrALaserGoQuietly) {
    struct Case {
        const char* what;
        int trigger;
        CellSet specials;  // all caught by the trigger at (4, 5)
    } cases[] = {
        {"bomb", BombStone, {{6, 5}, {3, 4}, {5, 6}}},
        {"laser", LaserStone, {{0, 5}, {5, 5}, {8, 5}}},
    };
    const int specials[] = {TimerStone, BonusStone, LaserStone};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        FillGrid();
        form.Scores.Score = 0;
        form.Field.FreezeTime = 0;
        form.Field.StoneGrid[4][5] = c.trigger;
        int k = 0;
        // The set iterates in (column, row) order, so for the bomb (3, 4) gets the timer, (5, 6)
        // the bonus and (6, 5) the laser; a caught laser stone must still leave the beam count at
        // 0 for the bomb and 9 for the laser.
        for (auto [col, row] : c.specials) form.Field.StoneGrid[col][row] = specials[k++ % 3];
        ShotInto(4, 5).MoveStep(1);

        for (auto [col, row] : c.specials) EXPECT_EQ(form.Field.StoneGrid[col][row], 0);
        EXPECT_EQ(form.Field.FreezeTime, 0);
        EXPECT_EQ(Heard("Good"), 0);
        EXPECT_EQ(Heard("Timer"), 0);
        EXPECT_EQ(form.Scores.Score, c.trigger == BombStone ? 2500 : 0);
        EXPECT_EQ(CountOf<tlazer>(), c.trigger == LaserStone ? 9 : 0);
    }
}

// ---- the laser --------------------------------------------------------------------------------

TEST_F(SpecialStones, LaserEmptiesTheVisibleRowAndLinesItWithNineSegments) {
    // Only the laser's own row is emptied, and only in the visible columns; the hidden column and
    // the rows above and below keep their stones.
    FillGrid();
    form.Field.StoneGrid[3][6] = LaserStone;
    ShotInto(3, 6).MoveStep(1);

    for (int col = 0; col <= 8; ++col) EXPECT_EQ(form.Field.StoneGrid[col][6], 0) << col;
    EXPECT_EQ(form.Field.StoneGrid[9][6], OutsideMap);
    for (int col = 0; col <= 8; ++col) {
        EXPECT_EQ(form.Field.StoneGrid[col][5], Plain);
        EXPECT_EQ(form.Field.StoneGrid[col][7], Plain);
    }
    std::vector<std::pair<double, double>> at;
    for (const tlazer* beam : All<tlazer>()) at.push_back({beam->X, beam->Y});
    // One segment per visible column, 24 px apart, all at y = 144, which is 24 × 6 for row 6.
    const std::vector<std::pair<double, double>> expected = {
        {24, 144}, {48, 144}, {72, 144}, {96, 144}, {120, 144},
        {144, 144}, {168, 144}, {192, 144}, {216, 144}};
    EXPECT_EQ(at, expected);
}

// Segments at x = 90 and 110 both touch the enemy at (100, 100). Each touching segment takes one
// hit point; the hit that leaves 0, or a touch on an enemy already at 0, makes it cry once and
// drop one item and 16 stars. An enemy below zero is ignored, and no points are paid.
TEST_F(SpecialStones, BeamSegmentsWearEnemiesDownOneHitPointPerStepOfContact) {
    struct Case {
        const char* what;
        int hitPoints, segments;
        int after, cries, items;
    } cases[] = {
        {"one segment", 2, 1, 1, 0, 0},
        {"two segments", 2, 2, 0, 1, 1},
        {"last hit point", 1, 1, 0, 1, 1},
        {"spent already", 0, 1, 0, 1, 1},
        {"below zero", -1, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        tTamasprite& enemy = Enemy(100, 100, c.hitPoints);
        std::vector<tlazer*> beams;
        for (int s = 0; s < c.segments; ++s) {
            tlazer& beam = form.DXSpriteEngine1.Add<tlazer>();
            beam.X = 90 + 20 * s;
            beam.Y = 100;
            beams.push_back(&beam);
        }
        for (tlazer* beam : beams) beam->MoveStep(1);

        EXPECT_EQ(enemy.HitPoints, c.after);
        EXPECT_FALSE(enemy.Dead()) << "the enemy removes itself";
        EXPECT_EQ(Heard("hittama1"), c.cries);
        EXPECT_EQ(CountOf<Tbonus>(), c.items);
        EXPECT_EQ(CountOf<TFX3>(), 16 * c.cries);
        EXPECT_EQ(form.Scores.Score, 0);
    }
}

// Unlike an explosion, a beam destroys an enemy shot it overlaps and survives doing so.
TEST_F(SpecialStones, BeamDestroysEnemyShots) {
    tlazer& beam = form.DXSpriteEngine1.Add<tlazer>();
    beam.X = 100;
    beam.Y = 100;
    tTamaShot& bullet = Bullet(105, 104);
    beam.MoveStep(1);
    EXPECT_TRUE(bullet.Dead());
    EXPECT_FALSE(beam.Dead());
}

// Each case adds a new beam without clearing the engine; only the beam made in that case is
// checked.
TEST_F(SpecialStones, BeamLastsTwoHundredStepsOrUntilPlayEnds) {
    struct Case {
        std::uint8_t state;
        int steps;
        bool dead;
    } cases[] = {
        {gsPlaying, 200, false},
        {gsPlaying, 201, true},
        {gsStageClear, 1, true},
        {gsGameOver, 1, true},
    };
    for (const Case& c : cases) {
        form.GameState = c.state;
        tlazer& beam = form.DXSpriteEngine1.Add<tlazer>();
        beam.X = 100;
        beam.Y = 100;
        for (int i = 0; i < c.steps; ++i) beam.MoveStep(1);
        EXPECT_EQ(beam.Dead(), c.dead) << int(c.state) << " after " << c.steps;
    }
}

// ---- the power stone ----------------------------------------------------------------------------

TEST_F(SpecialStones, PowerStonePloughsThroughEveryStoneAndNeverSettles) {
    // Column 4 from row 1 down: specials among ordinary stones.
    const int column[] = {Plain, BombStone, LaserStone, Plain, TimerStone, BonusStone, Plain};
    // Rows 1 to 7 of column 4 are filled; the shot starts at x = 120, the same x that ShotInto
    // uses for column 4.
    for (int r = 0; r < 7; ++r) form.Field.StoneGrid[4][r + 1] = column[r];
    form.Field.StoneGrid[3][2] = Plain;  // beside the path
    TShot& shot = Shot(120, 280, 0, -1.08f, PowerStone);

    bool turned = false;
    // The 500-step cap ends the loop if the shot never dies; turned records whether DirY ever
    // became positive.
    for (int step = 0; step < 500 && !shot.Dead(); ++step) {
        shot.MoveStep(1);
        turned = turned || shot.DirY > 0;
    }

    ASSERT_TRUE(shot.Dead());
    EXPECT_GT(shot.Y, 330) << "it falls out of the field";
    EXPECT_TRUE(turned) << "it bounces off the ceiling";
    for (int r = 0; r <= 12; ++r) EXPECT_EQ(form.Field.StoneGrid[4][r], 0) << r;
    EXPECT_EQ(form.Field.StoneGrid[3][2], Plain);
    EXPECT_EQ(Heard("plough"), 7);
    EXPECT_EQ(form.Scores.Score, 0);
    EXPECT_EQ(form.Field.FreezeTime, 0);
    EXPECT_EQ(CountOf<tlazer>(), 0);
    EXPECT_EQ(CountOf<Texplosion>(), 0);
    EXPECT_EQ(CountOf<TFX3>(), 5 * 7);
}

// Field.PowerHits counts ploughed stones across power stones. At 4 an item drops and it returns to
// 0: 2 before plus 6 stones goes 3, 4 (item, 0), 1, 2, 3, 4 (item, 0), giving 2 items and 0 left.
TEST_F(SpecialStones, EveryFourthStonePloughedAwayDropsAnItemAcrossPowerStones) {
    struct Case {
        int before, stones, items, after;
    } cases[] = {
        {0, 3, 0, 3},
        {3, 1, 1, 0},
        {2, 6, 2, 0},
        {1, 5, 1, 2},
    };
    for (const Case& c : cases) {
        form.DXSpriteEngine1.Clear();
        form.Field.PowerHits = c.before;
        for (int r = 1; r <= c.stones; ++r) form.Field.StoneGrid[4][r] = Plain;
        TShot& shot = Shot(120, 280, 0, -1.08f, PowerStone);
        for (int step = 0; step < 500 && !shot.Dead(); ++step) shot.MoveStep(1);
        EXPECT_EQ(CountOf<Tbonus>(), c.items) << c.before << " + " << c.stones;
        EXPECT_EQ(form.Field.PowerHits, c.after) << c.before << " + " << c.stones;
    }
}

// ---- explosions ---------------------------------------------------------------------------------

TEST_F(SpecialStones, HarmlessExplosionLeavesEnemiesAlone) {
    // A harmless blast neither wears down an enemy with hit points nor destroys one already at 0.
    tTamasprite& fresh = Enemy(110, 110, 2);
    tTamasprite& spent = Enemy(130, 120, 0);
    Texplosion& blast = Explosion(100, 100, 1);
    machine.Sound.Played.clear();
    for (int i = 0; i < 3; ++i) blast.MoveStep(1);
    EXPECT_EQ(fresh.HitPoints, 2);
    EXPECT_FALSE(spent.Dead());
    EXPECT_EQ(Heard("hittama1"), 0);
    EXPECT_EQ(form.Scores.Score, 0);
}

// Each step of a harmful blast takes one hit point from the overlapped enemy (2, then 1, then 0)
// and plays "hittama1"; the sparkles appear at the blast centre, standing still, on layer 3.
TEST_F(SpecialStones, HarmfulExplosionWearsAnEnemyDownThenDestroysIt) {
    tTamasprite& enemy = Enemy(110, 110, 2);
    tTamaShot& bullet = Bullet(120, 120);
    Texplosion& blast = Explosion(100, 100, 0);
    machine.Sound.Played.clear();

    for (int hp : {1, 0}) {
        blast.MoveStep(1);
        EXPECT_EQ(enemy.HitPoints, hp);
        EXPECT_FALSE(enemy.Dead());
    }
    EXPECT_EQ(Heard("hittama1"), 2);
    const auto sparkles = All<TFX1>();
    ASSERT_EQ(sparkles.size(), 16u);
    for (const TFX1* fx : sparkles) {
        EXPECT_EQ(fx->X, 100);
        EXPECT_EQ(fx->Y, 100);
        EXPECT_EQ(fx->Speed, 0);
        EXPECT_EQ(fx->Z(), 3);
    }

    // On the third step the enemy is already at 0, so the blast destroys it. It pays 250 points,
    // 80 stars, 3 items and a label with pattern 2, while the enemy shot at (120, 120) is left
    // alone.
    blast.MoveStep(1);
    EXPECT_TRUE(enemy.Dead());
    EXPECT_EQ(CountOf<TFX3>(), 80);
    EXPECT_EQ(CountOf<Tbonus>(), 3);
    const auto labels = All<tbonusscore>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Pattern, 2);
    EXPECT_EQ(form.Scores.Score, 250);
    EXPECT_FALSE(bullet.Dead());
}

// Every enemy at 0 within reach is destroyed in the same step, each paying the full 80 stars, 3
// items, a label and 250 points; the one at (200, 200) is outside the blast.
TEST_F(SpecialStones, ExplosionDestroysEverySpentEnemyItCoversInOneStep) {
    tTamasprite* enemies[] = {&Enemy(105, 105, 0), &Enemy(130, 110, 0), &Enemy(110, 140, 0)};
    tTamasprite& outside = Enemy(200, 200, 0);
    Texplosion& blast = Explosion(100, 100, 0);
    blast.MoveStep(1);
    for (tTamasprite* e : enemies) EXPECT_TRUE(e->Dead());
    EXPECT_FALSE(outside.Dead());
    EXPECT_EQ(CountOf<TFX3>(), 3 * 80);
    EXPECT_EQ(CountOf<Tbonus>(), 3 * 3);
    EXPECT_EQ(CountOf<tbonusscore>(), 3);
    EXPECT_EQ(form.Scores.Score, 3 * 250);
}

// -3 is what a power stone leaves on a two-hit-point enemy (see ShotWearsAnEnemyDownOrDestroysIt);
// after Kill the blast skips it entirely.
TEST_F(SpecialStones, ExplosionLeavesAnEnemyAPowerStoneAlreadyDestroyed) {
    tTamasprite& enemy = Enemy(110, 110, -3);
    enemy.Kill();
    Texplosion& blast = Explosion(100, 100, 0);
    machine.Sound.Played.clear();
    blast.MoveStep(1);
    EXPECT_EQ(enemy.HitPoints, -3);
    EXPECT_EQ(Heard("hittama1"), 0);
    EXPECT_EQ(CountOf<TFX1>(), 0);
    EXPECT_EQ(form.Scores.Score, 0);
}

// The 1000-step cap stops the loop if the blast never dies.
TEST_F(SpecialStones, ExplosionBoomsAtOnceAndFadesAtItsFifthPattern) {
    Texplosion& blast = Explosion(100, 100, 1);
    EXPECT_EQ(Heard("explosion1"), 1);
    int steps = 0;
    while (!blast.Dead() && steps < 1000) {
        blast.MoveStep(1);
        ++steps;
    }
    EXPECT_EQ(steps, 228);  // 5 / 0.022, rounded up
}

// ---- the hero's stones against enemies ----------------------------------------------------------

TEST_F(SpecialStones, ShotWearsAnEnemyDownOrDestroysIt) {
    // An ordinary stone takes one hit point and a power stone takes five (6 to 1, 2 to -3). An
    // enemy at 0 or below is destroyed with "deadtama1", 250 points and 80 stars instead of 8.
    struct Case {
        const char* what;
        int kind, hitPoints, after;
        bool destroyed;
    } cases[] = {
        {"stone, two hit points", 0, 2, 1, false},
        {"stone, last hit point", 0, 1, 0, true},
        {"power stone, six hit points", PowerStone, 6, 1, false},
        {"power stone, two hit points", PowerStone, 2, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        form.Scores.Score = 0;
        machine.Sound.Played.clear();
        tTamasprite& enemy = Enemy(115, 195, c.hitPoints);
        TShot& shot = Shot(120, 200, 0, -1.0f, c.kind);

        shot.MoveStep(1);

        EXPECT_TRUE(shot.Dead()) << "even a power stone stops at an enemy";
        EXPECT_EQ(enemy.HitPoints, c.after);
        EXPECT_EQ(enemy.Dead(), c.destroyed);
        EXPECT_EQ(Heard("hittama1"), c.destroyed ? 0 : 1);
        EXPECT_EQ(Heard("deadtama1"), c.destroyed ? 1 : 0);
        EXPECT_EQ(form.Scores.Score, c.destroyed ? 250 : 0);
        EXPECT_EQ(CountOf<TFX3>(), c.destroyed ? 80 : 8);
    }
}

// The harmless explosion is placed on the destroyed enemy's own position.
TEST_F(SpecialStones, DestroyedEnemyLeavesAHarmlessExplosionItemsAndTheLabel) {
    tTamasprite& enemy = Enemy(115, 195, 1);
    TShot& shot = Shot(120, 200, 0, -1.0f);
    shot.MoveStep(1);

    const auto blasts = All<Texplosion>();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->Harmless, 1);
    EXPECT_EQ(blasts[0]->X, enemy.X);
    EXPECT_EQ(blasts[0]->Y, enemy.Y);
    EXPECT_EQ(CountOf<Tbonus>(), 3);
    const auto labels = All<tbonusscore>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Pattern, 2);
}

// The shot keeps checking after its first hit, so both overlapped enemies are hurt in the same
// step.
TEST_F(SpecialStones, ShotBetweenTwoEnemiesHurtsBothInOneStep) {
    tTamasprite& left = Enemy(110, 195, 2);
    tTamasprite& right = Enemy(125, 195, 1);
    TShot& shot = Shot(120, 200, 0, -1.0f);
    shot.MoveStep(1);
    EXPECT_EQ(left.HitPoints, 1);
    EXPECT_EQ(right.HitPoints, 0);
    EXPECT_TRUE(right.Dead());
    EXPECT_EQ(form.Scores.Score, 250);
}

// The shot hurts the enemy and still settles in its last cell below; the landed cell holds 1, not
// the fixture's Plain value.
TEST_F(SpecialStones, ShotThatDiesOnAnEnemyStillLands) {
    form.Field.StoneGrid[4][5] = Plain;
    TShot& shot = ShotInto(4, 5);
    shot.LastCol = 4;
    shot.LastRow = 6;
    tTamasprite& enemy = Enemy(shot.X - 5, shot.Y - 5, 2);

    shot.MoveStep(1);

    EXPECT_EQ(enemy.HitPoints, 1);
    EXPECT_EQ(form.Field.StoneGrid[4][6], 1);
    EXPECT_EQ(Heard("Click"), 1);
}

// The second shot destroys the enemy the first one already destroyed, so every reward is paid
// twice: two explosions, 6 items, two labels and 500 points.
TEST_F(SpecialStones, EnemyDestroyedEarlierInTheFrameIsDestroyedAgain) {
    tTamasprite& enemy = Enemy(115, 195, 1);
    TShot& first = Shot(120, 200, 0, -1.0f);
    TShot& second = Shot(122, 204, 0, -1.0f);
    first.MoveStep(1);
    second.MoveStep(1);

    EXPECT_TRUE(enemy.Dead());
    EXPECT_EQ(Heard("deadtama1"), 2);
    EXPECT_EQ(CountOf<Texplosion>(), 2);
    EXPECT_EQ(CountOf<Tbonus>(), 6);
    EXPECT_EQ(CountOf<tbonusscore>(), 2);
    EXPECT_EQ(form.Scores.Score, 500);
}

// Kinds 0 and 11 die with the enemy shot while a power stone goes on. In every case a single puff
// appears at (132, 200), 12 px right of the shot's starting x, with Direction 4.
TEST_F(SpecialStones, ShotAndEnemyShotDestroyEachOtherUnlessPowerStone) {
    struct Case {
        int kind;
        bool shotDies;
    } cases[] = {{0, true}, {11, true}, {PowerStone, false}};
    for (const Case& c : cases) {
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        tTamaShot& bullet = Bullet(124, 204);
        TShot& shot = Shot(120, 200, 0, -1.0f, c.kind);
        shot.MoveStep(1);

        EXPECT_EQ(shot.Dead(), c.shotDies) << c.kind;
        EXPECT_TRUE(bullet.Dead()) << c.kind;
        EXPECT_EQ(Heard("shot1"), 1) << c.kind;
        const auto puffs = All<TFX1>();
        ASSERT_EQ(puffs.size(), 1u) << c.kind;
        EXPECT_EQ(puffs[0]->X, 132);
        EXPECT_EQ(puffs[0]->Y, 200);
        EXPECT_EQ(puffs[0]->Direction, 4);
    }
}

// ---- the hero ---------------------------------------------------------------------------------

TEST_F(SpecialStones, HeroTouchedByAnEnemyOrItsShotEndsTheGameUnlessShielded) {
    // Touching an enemy or its shot sets GameOverPending, destroys the other sprite and plays
    // "hittama1". With ShieldTime 20 none of this happens.
    struct Case {
        const char* what;
        bool enemy;
        int shield;
        bool hit;
    } cases[] = {
        {"enemy", true, 0, true},
        {"enemy shot", false, 0, true},
        {"enemy while shielded", true, 20, false},
        {"enemy shot while shielded", false, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        form.Field.GameOverPending = false;
        // The shield is set on the field's hero before the sprite is added from it.
        form.Field.Hero.ShieldTime = c.shield;
        tplayer& hero = form.DXSpriteEngine1.Add<tplayer>(form.Field.Hero);  // on the start spot
        // Both branches are cast to TSprite& so the conditional has one type and the check below
        // works for either sprite.
        TSprite& other = c.enemy ? static_cast<TSprite&>(Enemy(145, 285, 2))
                                 : static_cast<TSprite&>(Bullet(152, 290));
        hero.MoveStep(1);

        EXPECT_EQ(form.Field.GameOverPending, c.hit);
        EXPECT_EQ(other.Dead(), c.hit);
        EXPECT_EQ(Heard("hittama1"), c.hit ? 1 : 0);
    }
}

}  // namespace
