// SPDX-License-Identifier: GPL-3.0-or-later
// Enemies: the standing enemy and its bullets, patrollers, mean enemies, builders, and the
// enemies a level brings in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/TForm1.h"
#include "enemies/Builder.h"
#include "enemies/Moving.h"
#include "enemies/Tama.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace fs = std::filesystem;

namespace {

// Grid position of one stone, indexed as StoneGrid[col][row]. An optional Cell lets a test case
// place a single stone or none.
struct Cell {
    int col, row;
};

// Each test gets a fresh HeadlessPlatform and a TForm1 running on that platform's Machine. The
// constructor leaves the form playing, with no sprites, no enemies counted, no freeze, no stones,
// the hero at x 100 and an empty sound log. Every expectation below assumes this starting state.
class Enemies : public ::testing::Test {
protected:
    Enemies() : machine(GORBIN_DATA_DIR) {
        // A fixed seed makes the random draws (first-shot delays, pause lengths, turn choices)
        // repeat on every run, so the range checks below see the same values each time.
        machine.Machine.RandomSeed = 7;
        form.FormShow();
        form.LoadPictureSet("kr0");
        form.LoadSoundSet("em");
        // Clear runs after FormShow and the set loading, so each test starts with an empty sprite
        // engine. Tests that reuse the fixture across cases call it again themselves.
        form.DXSpriteEngine1.Clear();
        form.GameState = gsPlaying;
        form.Field.EnemyCount = 0;
        form.Field.FreezeTime = 0;
        form.Field.Hero.PlayerX = 100;
        // Assigning {} value-initialises every cell to 0. Tests that place one stone, or call
        // FillGrid, start from this empty grid.
        form.Field.StoneGrid = {};
        // Cleared last so that TimesPlayed counts only the sounds a test's own steps produce.
        machine.Sound.Played.clear();
    }

    // Adds a T to the engine, places it and returns the engine's sprite, so the test can set
    // fields on the object the engine will step.
    template <class T>
    T& Make(double x, double y) {
        T& sprite = form.DXSpriteEngine1.Add<T>();
        sprite.X = x;
        sprite.Y = y;
        return sprite;
    }

    // Scans the engine in index order and keeps each sprite whose dynamic type is T or derived
    // from T. Tests compare its size before and after a step to find out whether that step made a
    // shot or a child.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (int i = 0; i < form.DXSpriteEngine1.Count(); ++i)
            if (auto* s = dynamic_cast<T*>(&form.DXSpriteEngine1.At(i))) found.push_back(s);
        return found;
    }

    // Counts the exact-name entries in the platform's sound log, for example 4 for "Tamafire"
    // after four shots.
    int TimesPlayed(const std::string& name) const {
        return int(std::count(machine.Sound.Played.begin(), machine.Sound.Played.end(), name));
    }

    // One MoveStep(1) call is one game step in every test here. A count of 20 means twenty steps
    // in a row.
    static void Step(TSprite& sprite, int times = 1) {
        for (int i = 0; i < times; ++i) sprite.MoveStep(1);
    }

    // Advances the generator until its next Random(n) is (or, with `equal` false, is not)
    // `value`, so a one-in-n event can be made to happen or not.
    void ArrangeNextDraw(int n, int value, bool equal) {
        // The probe is a copy, so drawing from it peeks at the next value without moving form.Rng.
        // When the peeked value is not the one wanted, one real draw is spent and the peek
        // repeats. For example, ArrangeNextDraw(64, 32, true) returns only once the next
        // Random(64) will give 32.
        for (;;) {
            RandomGenerator probe = form.Rng;
            if ((probe.Random(n) == value) == equal) return;
            form.Rng.Random(n);
        }
    }

    // Sets every cell to 5, so the mean enemies are checked while flying over a field that is full
    // of stones.
    void FillGrid() {
        for (auto& column : form.Field.StoneGrid)
            for (auto& cell : column) cell = 5;
    }

    // The declaration order matters: machine comes before form, so it is built first, and form's
    // initialiser reads machine.Machine.
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};
};

// Yields "(none)" for a sprite with no image instead of dereferencing a null Image.
std::string PictureName(const TImageSprite& sprite) {
    return sprite.Image ? sprite.Image->Name : std::string("(none)");
}

}  // namespace

// ---- the enemy base -------------------------------------------------------------------------

TEST_F(Enemies, EveryKindOfEnemyCountsUntilTheSweepFreesIt) {
    // Each of the four enemy kinds adds 1 to EnemyCount when it is made. The bullet does not, so
    // the count is 4, not 5.
    auto& standing = Make<tTamasprite>(50, 50);
    auto& patroller = Make<tMovingTama>(50, 50);
    auto& mean = Make<tMeanTama>(50, 50);
    Make<ttamabuilder>(50, 50);
    Make<tTamaShot>(50, 50);  // bullets are not enemies
    EXPECT_EQ(form.Field.EnemyCount, 4);

    // Kill only marks the sprite. The count drops when the engine's Dead() sweep frees the marked
    // sprites, here from 4 to 2.
    standing.Kill();
    patroller.Kill();
    EXPECT_EQ(form.Field.EnemyCount, 4) << "a killed enemy still counts until it is freed";
    form.DXSpriteEngine1.Dead();
    EXPECT_EQ(form.Field.EnemyCount, 2);

    // With the count forced to 0, freeing one more killed enemy must leave it at 0, not -1.
    form.Field.EnemyCount = 0;
    mean.Kill();
    form.DXSpriteEngine1.Dead();
    EXPECT_EQ(form.Field.EnemyCount, 0) << "never below 0";
}

// Expects a HitPoints value of 0 to end the enemy at its first step, even while frozen, with no
// sound played. At 1 HitPoint the enemy lives on.
TEST_F(Enemies, SpentHitPointsRemoveTheEnemyAtItsFirstStepWithoutEffects) {
    struct Case {
        const char* What;
        std::function<tTamasprite&()> Spawn;
        int HitPoints;
        bool Frozen;
        bool Dead;
    };
    const Case cases[] = {
        {"standing, 0", [&]() -> tTamasprite& { return Make<tTamasprite>(100, 100); }, 0, false, true},
        {"patroller, 0", [&]() -> tTamasprite& { return Make<tMovingTama>(100, 100); }, 0, false, true},
        {"mean, 0", [&]() -> tTamasprite& { return Make<tMeanTama>(100, 100); }, 0, false, true},
        {"standing, 0, frozen", [&]() -> tTamasprite& { return Make<tTamasprite>(100, 100); }, 0, true, true},
        {"standing, 1", [&]() -> tTamasprite& { return Make<tTamasprite>(100, 100); }, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        // Any nonzero FreezeTime counts as frozen. 350 is simply a value that outlasts the step.
        form.Field.FreezeTime = c.Frozen ? 350 : 0;
        tTamasprite& enemy = c.Spawn();
        enemy.HitPoints = c.HitPoints;
        Step(enemy);
        EXPECT_EQ(enemy.Dead(), c.Dead);
        // The killed enemy stays in the engine, so the count is still 1, because only a Dead()
        // sweep removes it.
        EXPECT_EQ(form.DXSpriteEngine1.Count(), 1);
        EXPECT_TRUE(machine.Sound.Played.empty());
    }
}

// X from -400 to 400 inclusive survives a step, while 0.01 beyond either end is removed. Y as far
// as ±5000 is not checked at all.
TEST_F(Enemies, AnEnemyFarBesideTheFieldIsRemovedOneFarAboveOrBelowIsNot) {
    struct Case {
        double X, Y;
        bool Dead;
    };
    const Case cases[] = {
        {400, 100, false}, {400.01, 100, true}, {-400, 100, false}, {-400.01, 100, true},
        {100, 5000, false}, {100, -5000, false},
    };
    for (const Case& c : cases) {
        auto& enemy = Make<tTamasprite>(c.X, c.Y);
        Step(enemy);
        EXPECT_EQ(enemy.Dead(), c.Dead) << c.X << "," << c.Y;
    }
}

// Each case is set up to act at once if it were not frozen: FireCountdown 0 or a short countdown,
// WaitCounter 0, and a set pattern or behaviour. So any movement, removal, shot or countdown
// change during the freeze would show.
TEST_F(Enemies, FrozenEnemiesAnimateButNeitherMoveNorLeaveNorFireNorCountDown) {
    struct Case {
        const char* What;
        std::function<tTamasprite&()> Spawn;
    };
    auto standing = [&](double x) -> tTamasprite& {
        auto& e = Make<tTamasprite>(x, 100);
        e.FireMode = 1;
        e.FireCountdown = 0;
        return e;
    };
    auto patroller = [&](int pattern) -> tTamasprite& {
        auto& e = Make<tMovingTama>(100, 100);
        e.MovePattern = pattern;
        e.WaitCounter = 0;
        e.FireMode = 2;
        e.FireCountdown = 3;
        return e;
    };
    auto mean = [&](int behaviour) -> tTamasprite& {
        auto& e = Make<tMeanTama>(100, 100);
        e.Behaviour = behaviour;
        e.Divisor = 4;
        e.FireMode = 3;
        e.FireCountdown = 0;
        return e;
    };
    const Case cases[] = {
        {"standing", [&]() -> tTamasprite& { return standing(100); }},
        {"standing beyond the field", [&]() -> tTamasprite& { return standing(500); }},
        {"horizontal patrol", [&]() -> tTamasprite& { return patroller(0); }},
        {"vertical patrol", [&]() -> tTamasprite& { return patroller(1); }},
        {"wanderer", [&]() -> tTamasprite& { return patroller(2); }},
        {"mean wanderer", [&]() -> tTamasprite& { return mean(0); }},
        {"chaser", [&]() -> tTamasprite& { return mean(1); }},
        {"diver", [&]() -> tTamasprite& { return mean(2); }},
    };
    form.Field.FreezeTime = 350;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.DXSpriteEngine1.Clear();
        tTamasprite& enemy = c.Spawn();
        const double x = enemy.X, y = enemy.Y;
        const int countdown = enemy.FireCountdown;
        Step(enemy, 20);
        EXPECT_EQ(enemy.X, x);
        EXPECT_EQ(enemy.Y, y);
        EXPECT_FALSE(enemy.Dead());
        EXPECT_EQ(enemy.FireCountdown, countdown);
        EXPECT_TRUE(All<tTamaShot>().empty());
        // Twenty frozen steps must still advance the animation to 0.2, so freezing stops movement
        // but not animation.
        EXPECT_NEAR(enemy.PatternPos, 0.2, 1e-9);
        if (auto* p = dynamic_cast<tMovingTama*>(&enemy)) {
            EXPECT_EQ(p->WaitCounter, 0);
        }
    }
    EXPECT_EQ(form.Field.FreezeTime, 350) << "the clock, not the enemies, counts the freeze down";
}

// ---- firing ---------------------------------------------------------------------------------

TEST_F(Enemies, FirstShotComes151To550StepsAfterTheEnemyIsMade) {
    // Runs 40 seeds and records, for each, the step that first produced a shot. The loop stops at
    // 1000 steps, so a missing shot shows up as 1000 and breaks the upper bound.
    int earliest = 100000, latest = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        form.DXSpriteEngine1.Clear();
        form.Rng.Seed(std::uint64_t(seed));
        auto& enemy = SpawnStandingEnemy(form, 1, 100, 1, 2, 100, 60);
        int step = 0;
        while (All<tTamaShot>().empty() && step < 1000) {
            Step(enemy);
            ++step;
        }
        earliest = std::min(earliest, step);
        latest = std::max(latest, step);
    }
    // The spawned delay must fall between 151 and 550 steps, and the 40 seeds must spread over
    // more than 200 of those steps.
    EXPECT_GE(earliest, 151);
    EXPECT_LE(latest, 550);
    EXPECT_GT(latest - earliest, 200) << "the first shot is spread over the whole range";
}

// With FireCountdown 0 the first shot comes at step 1. After that, shots come every FireInterval +
// 1 = 101 steps, giving steps 1, 102, 203 and 304 within 400 steps. Each shot plays "Tamafire"
// once.
TEST_F(Enemies, StraightDownFireRepeatsEveryFireIntervalPlusOneSteps) {
    auto& enemy = Make<tTamasprite>(100, 60);
    enemy.FireMode = 1;
    enemy.FireInterval = 100;
    enemy.FireCountdown = 0;
    std::vector<int> fired;
    for (int step = 1; step <= 400; ++step) {
        // A step fired if the shot count grew across it.
        const std::size_t before = All<tTamaShot>().size();
        Step(enemy);
        if (All<tTamaShot>().size() > before) fired.push_back(step);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 102, 203, 304}));
    EXPECT_EQ(TimesPlayed("Tamafire"), 4);

    // The first bullet appears at the enemy position plus 8 on both axes: (100, 60) becomes (108,
    // 68). After it is moved to y 100, one step with straight-down velocity gives (108, 100.5), so
    // its speed is 0.5 downward.
    tTamaShot& bullet = *All<tTamaShot>().front();
    EXPECT_EQ(bullet.X, 108);
    EXPECT_EQ(bullet.Y, 68);
    bullet.Y = 100;
    Step(bullet);
    EXPECT_EQ(bullet.X, 108);
    EXPECT_EQ(bullet.Y, 100.5);
}

// Mode 1 always gives (0, 0.5) and kind 0. Mode 2 aims and limits each component on its own, with
// kind 1. Mode 3 aims and limits the vector as a whole, with kind 2. Where both aim modes are
// checked on the same geometry, the horizontal speeds match and the vertical speed differs. For
// example, "far to the left" gives VY 0.3125 per component and 0.625 jointly. Where the aim has no
// answer, both modes fall back to (0, 1).
TEST_F(Enemies, AimedShotsAreLimitedPerComponentOrJointly) {
    struct Case {
        const char* What;
        int Mode;
        double PlayerX, X, Y;
        double VX, VY;
        int ShotKind;
    };
    const Case cases[] = {
        {"straight down ignores the hero", 1, 0, 100, 60, 0, 0.5, 0},
        {"straight below", 2, 100, 124, 60, 0, 1, 1},
        {"diagonal, per component", 2, 100, 100, 252, 1, 1, 1},
        {"diagonal, jointly", 3, 100, 100, 252, 1, 1, 2},
        {"far to the left, per component", 2, 0, 200, 236, -2.75, 0.3125, 1},
        {"far to the left, jointly", 3, 0, 200, 236, -2.75, 0.625, 2},
        {"away and up, per component", 2, 250, 82, 236, -20.0 / 3, -2.0 / 3, 1},
        {"away and up, jointly", 3, 250, 82, 236, -20.0 / 3, -4.0 / 3, 2},
        {"no answer, per component", 2, 200, 100, 210, 0, 1, 1},
        {"no answer, jointly", 3, 200, 100, 210, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.DXSpriteEngine1.Clear();
        form.Field.Hero.PlayerX = c.PlayerX;
        auto& enemy = Make<tTamasprite>(c.X, c.Y);
        enemy.FireMode = c.Mode;
        enemy.FireCountdown = 0;
        Step(enemy);
        ASSERT_EQ(All<tTamaShot>().size(), 1u);
        const tTamaShot& shot = *All<tTamaShot>().front();
        EXPECT_DOUBLE_EQ(shot.VX, c.VX);
        EXPECT_DOUBLE_EQ(shot.VY, c.VY);
        EXPECT_EQ(shot.ShotKind, c.ShotKind);
        // Every shot starts at the firing enemy's corner plus 8 on each axis, whatever its mode.
        EXPECT_EQ(shot.X, c.X + 8);
        EXPECT_EQ(shot.Y, c.Y + 8);
    }
}

// Modes 0, 4 and -1 fire nothing in 600 steps, even with the countdown already at 0.
TEST_F(Enemies, AnEnemyWithoutFireModeNeverFires) {
    for (int mode : {0, 4, -1}) {
        auto& enemy = Make<tTamasprite>(100, 60);
        enemy.FireMode = mode;
        enemy.FireCountdown = 0;
        Step(enemy, 600);
    }
    EXPECT_TRUE(All<tTamaShot>().empty());
    EXPECT_EQ(TimesPlayed("Tamafire"), 0);
}

// A bullet survives one step for X in 0..330 and Y up to 300, and at Y -80. A step past those
// bounds, or a TimeToLive of 0, removes it.
TEST_F(Enemies, BulletsLeaveTheFieldOrBurnOut) {
    struct Case {
        double X, Y;
        int TimeToLive;
        bool Dead;
    };
    const Case cases[] = {
        {100, 100, 1, false}, {100, 100, 0, true},  {330, 100, 5, false}, {330.5, 100, 5, true},
        {0, 100, 5, false},   {-0.5, 100, 5, true}, {100, 300, 5, false}, {100, 300.5, 5, true},
        {100, -80, 5, false},
    };
    for (const Case& c : cases) {
        auto& shot = Make<tTamaShot>(c.X, c.Y);
        shot.TimeToLive = c.TimeToLive;
        Step(shot);
        EXPECT_EQ(shot.Dead(), c.Dead) << c.X << "," << c.Y << " ttl " << c.TimeToLive;
    }

    // A bullet that does not move is removed only by its own lifetime: 460 steps pass, and the
    // 461st removes it.
    auto& still = Make<tTamaShot>(100, 100);
    still.VX = still.VY = 0;
    still.ShotKind = 2;
    Step(still, 460);
    EXPECT_FALSE(still.Dead());
    EXPECT_EQ(still.PatternBase, 4) << "kind 2 shows the diamond";
    Step(still);
    EXPECT_TRUE(still.Dead()) << "a bullet lives 460 steps";
}

// ---- patrollers -----------------------------------------------------------------------------

TEST_F(Enemies, PatrolsTurnAndPauseAtWallsAndStones) {
    // Dir 0 means left for pattern 0 and up for pattern 1; Dir 1 means right or down. When a stone
    // blocks the way, the 0.5 step is undone, the direction flips and a pause starts. At a wall,
    // ceiling or floor the 0.5 step is kept (19 becomes 18.5) and the direction still flips. A
    // stone that is not in the line of travel changes nothing.
    struct Case {
        const char* What;
        int Pattern, Dir;
        double X, Y;
        std::optional<Cell> Stone;
        double ExpX, ExpY;
        int ExpDir;
        bool Pauses;
    };
    const Case cases[] = {
        {"left, open", 0, 0, 100, 120, {}, 99.5, 120, 0, false},
        {"left, stone: steps back", 0, 0, 100, 120, Cell{3, 5}, 100, 120, 1, true},
        {"left wall: no step back", 0, 0, 19, 120, {}, 18.5, 120, 1, true},
        {"right, open", 0, 1, 100, 120, {}, 100.5, 120, 1, false},
        {"right, stone: steps back", 0, 1, 100, 120, Cell{4, 5}, 100, 120, 0, true},
        {"right wall: no step back", 0, 1, 215, 120, {}, 215.5, 120, 0, true},
        {"up, open", 1, 0, 100, 120, {}, 100, 119.5, 0, false},
        {"up, stone: steps back", 1, 0, 100, 120, Cell{4, 4}, 100, 120, 1, true},
        {"ceiling: no step back", 1, 0, 100, 24, {}, 100, 23.5, 1, true},
        {"down, open", 1, 1, 100, 120, {}, 100, 120.5, 1, false},
        {"down, stone: steps back", 1, 1, 100, 120, Cell{4, 5}, 100, 120, 0, true},
        {"floor: no step back", 1, 1, 100, 268, {}, 100, 268.5, 0, true},
        {"stone beside a vertical patrol", 1, 0, 100, 120, Cell{3, 4}, 100, 119.5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The grid is reset for each case, so stones from earlier cases do not linger.
        form.Field.StoneGrid = {};
        if (c.Stone) form.Field.StoneGrid[c.Stone->col][c.Stone->row] = 3;
        auto& enemy = Make<tMovingTama>(c.X, c.Y);
        enemy.MovePattern = c.Pattern;
        enemy.Dir = c.Dir;
        enemy.WaitCounter = 0;
        enemy.WaitBase = 150;
        Step(enemy);
        EXPECT_DOUBLE_EQ(enemy.X, c.ExpX);
        EXPECT_DOUBLE_EQ(enemy.Y, c.ExpY);
        EXPECT_EQ(enemy.Dir, c.ExpDir);
        if (c.Pauses) {
            // A pause of WaitBase 150 plus a random extra means the counter must land between 150
            // and 181.
            EXPECT_GE(enemy.WaitCounter, 150);
            EXPECT_LE(enemy.WaitCounter, 181);
        } else {
            EXPECT_EQ(enemy.WaitCounter, 0);
        }
    }
}

TEST_F(Enemies, APausedPatrollerStandsStillUntilItsPauseRunsOut) {
    // A spawned patroller starts paused: it stands still for 150 steps, and at step 151 it takes
    // its first 0.5 step to the left.
    auto& enemy = SpawnMovingEnemy(form, 1, 300, 0, 2, 150, 0, 50, 100, 120);
    Step(enemy, 150);
    EXPECT_EQ(enemy.X, 100);
    Step(enemy);
    EXPECT_EQ(enemy.X, 99.5) << "a spawned horizontal patrol sets off to the left";

    // The vertical patroller, after its 150-step pause, moves from y 120 to 119 in one step, going
    // upward.
    auto& climber = SpawnMovingEnemy(form, 1, 300, 0, 2, 150, 1, 100, 100, 120);
    Step(climber, 151);
    EXPECT_EQ(climber.Y, 119) << "a spawned vertical patrol sets off upward";
}

// Dirs 0, 1, 2 and 3 are up, down, left and right. Blocked, or turning at random, the wanderer
// moves 0.5 against its old direction, chooses a new direction and pauses for 40 to 71 steps. At
// the field edges it does not move at all. Dirs lists exactly the directions a case may choose.
TEST_F(Enemies, TheWandererTurnsAtWallsStonesAndOnceIn64Steps) {
    struct Case {
        const char* What;
        int Dir;
        double X, Y;
        std::optional<Cell> Stone;
        bool Turn;
        double ExpX, ExpY;
        std::set<int> Dirs;
        bool Pauses;
    };
    const Case cases[] = {
        {"up, open", 0, 100, 120, {}, false, 100, 119.5, {0}, false},
        {"up, ceiling", 0, 100, 20, {}, false, 100, 20, {1, 2, 3}, true},
        {"up, stone: steps back", 0, 100, 120, Cell{4, 5}, false, 100, 120.5, {1, 2, 3}, true},
        {"up, random turn: steps back", 0, 100, 120, {}, true, 100, 120.5, {1, 2, 3}, true},
        {"down, open", 1, 100, 120, {}, false, 100, 120.5, {1}, false},
        {"down, floor", 1, 100, 268, {}, false, 100, 268, {0, 2, 3}, true},
        {"down, stone: steps back", 1, 100, 120, Cell{4, 5}, false, 100, 119.5, {0, 2, 3}, true},
        {"left, open", 2, 100, 120, {}, false, 99.5, 120, {2}, false},
        {"left, wall", 2, 18, 120, {}, false, 18, 120, {0, 1, 3}, true},
        {"left, stone: steps back", 2, 100, 120, Cell{3, 5}, false, 100.5, 120, {0, 1, 3}, true},
        {"right, open", 3, 100, 120, {}, false, 100.5, 120, {3}, false},
        {"right, wall: up or down only", 3, 215, 120, {}, false, 215, 120, {0, 1}, true},
        {"right, stone: also left", 3, 100, 120, Cell{4, 5}, false, 99.5, 120, {0, 1, 2}, true},
        {"right, random turn: also left", 3, 100, 120, {}, true, 99.5, 120, {0, 1, 2}, true},
    };
    // One wanderer is reused for every trial. Position, direction and pause are reset before each
    // step, so every trial starts from the case's state.
    auto& enemy = Make<tMovingTama>(0, 0);
    enemy.MovePattern = 2;
    enemy.WaitBase = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.Field.StoneGrid = {};
        if (c.Stone) form.Field.StoneGrid[c.Stone->col][c.Stone->row] = 3;
        std::set<int> seen;
        // Forty trials, each with a new random draw, should reach every allowed new direction. The
        // set seen must equal Dirs exactly.
        for (int trial = 0; trial < 40; ++trial) {
            enemy.X = c.X;
            enemy.Y = c.Y;
            enemy.Dir = c.Dir;
            enemy.WaitCounter = 0;
            // 32 out of 64 is the draw that makes the random turn happen. The turn is forced when
            // the case asks for it and avoided otherwise.
            ArrangeNextDraw(64, 32, c.Turn);
            Step(enemy);
            EXPECT_DOUBLE_EQ(enemy.X, c.ExpX);
            EXPECT_DOUBLE_EQ(enemy.Y, c.ExpY);
            seen.insert(enemy.Dir);
            if (c.Pauses) {
                EXPECT_GE(enemy.WaitCounter, 40);
                EXPECT_LE(enemy.WaitCounter, 71);
            } else {
                EXPECT_EQ(enemy.WaitCounter, 0);
            }
        }
        EXPECT_EQ(seen, c.Dirs);
    }
}

// Pattern 3 and behaviour 3 leave the enemy in place while its animation runs. FireInterval 1000
// lets exactly one shot each happen in 50 steps, which gives 2 shots in total.
TEST_F(Enemies, OtherPatternsAndBehavioursOnlyAnimateAndFire) {
    auto& patroller = Make<tMovingTama>(100, 120);
    patroller.MovePattern = 3;
    patroller.WaitCounter = 0;
    auto& mean = Make<tMeanTama>(100, 120);
    mean.Behaviour = 3;
    for (tTamasprite* e : std::initializer_list<tTamasprite*>{&patroller, &mean}) {
        e->FireMode = 1;
        e->FireCountdown = 0;
        e->FireInterval = 1000;
        Step(*e, 50);
        EXPECT_EQ(e->X, 100);
        EXPECT_EQ(e->Y, 120);
        EXPECT_GT(e->PatternPos, 0);
    }
    EXPECT_EQ(All<tTamaShot>().size(), 2u);
}

// ---- mean enemies ---------------------------------------------------------------------------

TEST_F(Enemies, TheMeanWandererFliesOverStonesAndTurnsOnlyAtTheEdgesOrOnceIn16) {
    // The mean wanderer ignores stones, which is why the grid is filled. When forced to turn (draw
    // 8 of 16), it still takes that step in its old direction and then changes. At an edge it
    // stays put and changes direction.
    struct Case {
        const char* What;
        int Dir;
        double X, Y;
        bool Turn;
        double ExpX, ExpY;
        std::set<int> Dirs;
    };
    const Case cases[] = {
        {"up over stones", 0, 100, 120, false, 100, 119.5, {0}},
        {"up, top edge: no move", 0, 100, 24, false, 100, 24, {1, 2, 3}},
        {"up, turn: still steps up", 0, 100, 120, true, 100, 119.5, {1, 2, 3}},
        {"down over stones", 1, 100, 120, false, 100, 120.5, {1}},
        {"down, floor: no move", 1, 100, 268, false, 100, 268, {0, 2, 3}},
        {"left over stones", 2, 100, 120, false, 99.5, 120, {2}},
        {"left, wall: no move", 2, 18, 120, false, 18, 120, {0, 1, 3}},
        {"right over stones", 3, 100, 120, false, 100.5, 120, {3}},
        {"right, wall: up or down", 3, 211, 120, false, 211, 120, {0, 1}},
        {"right, turn: still steps right", 3, 100, 120, true, 100.5, 120, {0, 1, 2}},
    };
    FillGrid();
    auto& enemy = Make<tMeanTama>(0, 0);
    enemy.Behaviour = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::set<int> seen;
        for (int trial = 0; trial < 40; ++trial) {
            enemy.X = c.X;
            enemy.Y = c.Y;
            enemy.Dir = c.Dir;
            // 8 out of 16 is the draw that makes the random turn happen for the mean wanderer.
            ArrangeNextDraw(16, 8, c.Turn);
            Step(enemy);
            EXPECT_DOUBLE_EQ(enemy.X, c.ExpX);
            EXPECT_DOUBLE_EQ(enemy.Y, c.ExpY);
            seen.insert(enemy.Dir);
        }
        EXPECT_EQ(seen, c.Dirs);
    }
}

// The chaser moves along the mode-2 aim at half its size. Straight below, the shot's (0, 1)
// becomes a 0.5 step down, and the diagonal (1, 1) becomes (0.5, 0.5).
TEST_F(Enemies, TheChaserHomesInOnTheHeroAtHalfTheLimitedAim) {
    struct Case {
        const char* What;
        double PlayerX, X, Y;
        double ExpX, ExpY;
    };
    const Case cases[] = {
        {"straight below", 100, 132, 100, 132, 100.5},
        {"diagonal", 100, 100, 252, 100.5, 252.5},
        {"hero to the right", 100, 60, 200, 60 + 40.0 / 88, 200 + 42.0 / 88},
        {"hero far to the left", 0, 200, 236, 200 - 336.0 / 264, 236 + 48.0 / 264},
    };
    FillGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.Field.Hero.PlayerX = c.PlayerX;
        auto& enemy = Make<tMeanTama>(c.X, c.Y);
        enemy.Behaviour = 1;
        Step(enemy);
        EXPECT_DOUBLE_EQ(enemy.X, c.ExpX);
        EXPECT_DOUBLE_EQ(enemy.Y, c.ExpY);
    }
}

TEST_F(Enemies, WhereTheAimHasNoAnswerTheChaserKeepsItsCourse) {
    // PlayerX 200, corner (100, 214): twice the height equals the width, the aim divides by 0.
    form.Field.Hero.PlayerX = 200;
    // A chaser that has no earlier course drops 0.5 straight down when the aim has no answer.
    auto& fresh = Make<tMeanTama>(100, 214);
    fresh.Behaviour = 1;
    Step(fresh);
    EXPECT_EQ(fresh.X, 100);
    EXPECT_EQ(fresh.Y, 214.5) << "a chaser with no course yet drops straight down";

    auto& chaser = Make<tMeanTama>(100, 252);
    chaser.Behaviour = 1;
    form.Field.Hero.PlayerX = 100;
    Step(chaser);  // diagonal: (0.5, 0.5)
    // After one diagonal step the chaser is moved to the corner where the aim has no answer. It
    // must repeat its last step of (0.5, 0.5).
    chaser.X = 100;
    chaser.Y = 214;
    form.Field.Hero.PlayerX = 200;
    Step(chaser);
    EXPECT_EQ(chaser.X, 100.5);
    EXPECT_EQ(chaser.Y, 214.5);
}

// The diver moves 0.5 sideways per step and reverses at x 20 and 214, playing "shot1" when it
// does. Vertically it moves by Accel / Divisor each step. While diving, Accel then rises by 1;
// while climbing, it falls by 1. For example, at y 100 with Accel 1 and Divisor 4: step 1 moves
// 0.25 and step 2 moves 0.5, so y is 100.75 and Accel is 3. Past 280 the dive turns into a climb
// (Rising 1) and "shot1" plays. Climbing above Baseline resets Rising and Accel to 0. With Divisor
// 0 there is no vertical movement.
TEST_F(Enemies, TheDiverSweepsSidewaysDivesPastTheHeroAndClimbsBack) {
    struct Case {
        const char* What;
        int HDir;
        double X, Y;
        int Rising, Accel, Divisor, Baseline, Steps;
        double ExpX, ExpY;
        int ExpHDir, ExpRising, ExpAccel, Shot1;
    };
    const Case cases[] = {
        {"dives faster each step", 0, 100, 100, 0, 1, 4, 100, 2, 99, 100.75, 0, 0, 3, 0},
        {"turns at the left edge", 0, 20, 100, 0, 1, 4, 100, 1, 20, 100.25, 1, 0, 2, 1},
        {"sweeps right", 1, 213.9, 100, 0, 1, 4, 100, 1, 214.4, 100.25, 1, 0, 2, 0},
        {"turns at the right edge", 1, 214, 100, 0, 1, 4, 100, 1, 214, 100.25, 0, 0, 2, 1},
        {"bottoms out past 280", 0, 100, 279.5, 0, 4, 4, 100, 1, 99.5, 280.5, 0, 1, 5, 1},
        {"stalls exactly on 280", 0, 100, 276, 0, 16, 4, 100, 3, 98.5, 280, 0, 0, 17, 0},
        {"climbs slower each step", 0, 100, 200, 1, 8, 4, 100, 2, 99, 196.25, 0, 1, 6, 0},
        {"back over the cruising height", 0, 100, 101, 1, 8, 4, 100, 1, 99.5, 99, 0, 0, 0, 0},
        {"stalls exactly on the cruising height", 0, 100, 102, 1, 8, 4, 100, 3, 98.5, 100, 0, 1, 7, 0},
        {"no divisor: sideways only", 0, 100, 100, 0, 1, 0, 100, 3, 98.5, 100, 0, 0, 1, 0},
    };
    // A full grid shows that the diver's path is not affected by stones.
    FillGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        machine.Sound.Played.clear();
        auto& diver = Make<tMeanTama>(c.X, c.Y);
        diver.Behaviour = 2;
        diver.HDir = c.HDir;
        diver.Rising = c.Rising;
        diver.Accel = c.Accel;
        diver.Divisor = c.Divisor;
        diver.Baseline = c.Baseline;
        Step(diver, c.Steps);
        EXPECT_DOUBLE_EQ(diver.X, c.ExpX);
        EXPECT_DOUBLE_EQ(diver.Y, c.ExpY);
        EXPECT_EQ(diver.HDir, c.ExpHDir);
        EXPECT_EQ(diver.Rising, c.ExpRising);
        EXPECT_EQ(diver.Accel, c.ExpAccel);
        EXPECT_EQ(TimesPlayed("shot1"), c.Shot1);
    }
}

TEST_F(Enemies, ASpawnedDiverGetsBackOverItsCruisingHeightAfterEachDive) {
    // From its spawn values the diver gets Divisor 4 and Baseline 100, which is the integer part
    // of y 100.6.
    auto& diver = SpawnMeanEnemy(form, 1, 300, 0, 2, 0, 2, 2, 50, 100, 100.6);
    ASSERT_EQ(diver.Divisor, 4);
    ASSERT_EQ(diver.Baseline, 100);
    // Each of three dives must go below 280 and climb back above 100 within 1000 steps. Accel must
    // restart at 0, and x must stay within the turning edges plus one step at the fastest tested
    // sideways speed.
    for (int dive = 1; dive <= 3; ++dive) {
        SCOPED_TRACE(dive);
        double deepest = diver.Y;
        int steps = 0;
        while (diver.Rising == 0 && steps < 1000) {
            Step(diver);
            ++steps;
        }
        while (diver.Rising == 1 && steps < 1000) {
            deepest = std::max(deepest, diver.Y);
            Step(diver);
            ++steps;
        }
        ASSERT_LT(steps, 1000);
        EXPECT_GT(deepest, 280);
        EXPECT_LT(diver.Y, 100);
        EXPECT_EQ(diver.Accel, 0) << "every later dive starts from rest";
        EXPECT_GE(diver.X, 20 - 0.75);
        EXPECT_LE(diver.X, 214 + 0.75);
    }
}

// ---- builders -------------------------------------------------------------------------------

TEST_F(Enemies, ABuilderBuildsAtItsFirstStepThenEveryIntervalPlusOneUntilMaxBuild) {
    struct Case {
        int MaxBuild;
        bool Frozen;
        std::vector<int> Builds;
    };
    // The builder builds at step 1 and then every BuildInterval + 1 = 101 steps until MaxBuild
    // children exist: steps 1, 102 and 203. Freezing does not delay this. MaxBuild 0 builds
    // nothing.
    const Case cases[] = {
        {3, false, {1, 102, 203}},
        {3, true, {1, 102, 203}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MaxBuild " << c.MaxBuild << (c.Frozen ? ", frozen" : ""));
        form.DXSpriteEngine1.Clear();
        // A freeze of 100000 lasts well beyond the 500 steps.
        form.Field.FreezeTime = c.Frozen ? 100000 : 0;
        auto& builder = SpawnEnemyBuilder(form, 5, 100, 1, 0, 2, 0, 300, 100, 5, c.MaxBuild, 50, 100, 50);
        std::vector<int> builds;
        for (int step = 1; step <= 500; ++step) {
            const std::size_t before = All<tMeanTama>().size();
            Step(builder);
            if (All<tMeanTama>().size() > before) builds.push_back(step);
            if (step == 1 && c.MaxBuild == 0) {
                // With MaxBuild 0, the builder's ChildType reads 22 after its first step.
                EXPECT_EQ(builder.ChildType, 22);
            }
        }
        EXPECT_EQ(builds, c.Builds);
        // EnemyCount is the builder plus one for each child built, since children count as
        // enemies.
        EXPECT_EQ(form.Field.EnemyCount, 1 + int(c.Builds.size()));
        EXPECT_TRUE(All<tTamaShot>().empty()) << "builders never fire";
    }
}

TEST_F(Enemies, BuiltChildrenTakeTheBuildersSettings) {
    struct Case {
        int ChildType;
        const char* Class;
        int PatternOrBehaviour, Accel, Divisor, WaitCounter;
        double Speed;
    };
    // ChildType 0 builds a wandering patroller. Types 1, 2 and 3 build a mean wanderer, a chaser
    // and a diver. A speed argument of 60 becomes 0.6, but the chaser's speed is 0.5. The diver's
    // divisor argument of 5 becomes 10.
    const Case cases[] = {
        {0, "tMovingTama", 2, 0, 0, 0, 0.6},
        {1, "tMeanTama", 0, 1, 0, 0, 0.6},
        {2, "tMeanTama", 1, 1, 0, 0, 0.5},
        {3, "tMeanTama", 2, 0, 10, 0, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ChildType);
        form.DXSpriteEngine1.Clear();
        //                                   HP interval type mode HP kind interval wait dive max speed
        auto& builder = SpawnEnemyBuilder(form, 5, 100, c.ChildType, 2, 3, 2, 77, 120, 5, 1, 60, 100, 50);
        // The builder sits at depth 4 and its children at depth 3.
        EXPECT_EQ(builder.Z(), 4);
        Step(builder);
        ASSERT_EQ(form.DXSpriteEngine1.Count(), 2);
        auto& child = dynamic_cast<tTamasprite&>(form.DXSpriteEngine1.At(1));
        EXPECT_STREQ(child.ClassName(), c.Class);
        // A child appears 24 to the right of and 24 below the builder at (100, 50), so at (124,
        // 74).
        EXPECT_EQ(child.X, 124);
        EXPECT_EQ(child.Y, 74);
        EXPECT_EQ(child.Z(), 3);
        EXPECT_EQ(child.FireMode, 2);
        EXPECT_EQ(child.HitPoints, 3);
        EXPECT_EQ(child.FireInterval, 77) << "no random extra for children";
        EXPECT_EQ(child.Kind, 0);
        EXPECT_EQ(PictureName(child), "enemy3");
        if (auto* m = dynamic_cast<tMovingTama*>(&child)) {
            EXPECT_EQ(m->MovePattern, c.PatternOrBehaviour);
            EXPECT_EQ(m->Dir, 1);
            EXPECT_EQ(m->WaitCounter, c.WaitCounter);
            // The patroller child's WaitBase is the wait argument 120 plus a random extra of 0 to
            // 9. Its WaitCounter starts at 0, so it moves at once.
            EXPECT_GE(m->WaitBase, 120);
            EXPECT_LE(m->WaitBase, 129);
            EXPECT_DOUBLE_EQ(m->Speed, c.Speed);
        } else {
            auto& mean = dynamic_cast<tMeanTama&>(child);
            EXPECT_EQ(mean.Behaviour, c.PatternOrBehaviour);
            EXPECT_EQ(mean.Dir, 1);
            EXPECT_EQ(mean.Accel, c.Accel);
            EXPECT_EQ(mean.Divisor, c.Divisor);
            EXPECT_DOUBLE_EQ(mean.Speed, c.Speed);
            if (c.ChildType == 3) {
                // The diver child's cruising height is its own starting y, 74, and it starts
                // diving (Rising 0).
                EXPECT_EQ(mean.Baseline, 74);
                EXPECT_EQ(mean.Rising, 0);
            }
        }
    }
}

TEST_F(Enemies, BuiltChildrenCountTheirLooksOneLowerThanSpawnedOnes) {
    // A child of kind k from 0 to 3 shows "enemy(k+1)". Kinds outside 0 to 3, such as -1 and 4,
    // show "enemy1". A spawned enemy of kind k from 1 to 4 shows "enemyk".
    const std::pair<int, const char*> cases[] = {
        {-1, "enemy1"}, {0, "enemy1"}, {1, "enemy2"}, {2, "enemy3"}, {3, "enemy4"}, {4, "enemy1"},
    };
    for (auto [kind, picture] : cases) {
        form.DXSpriteEngine1.Clear();
        auto& builder = SpawnEnemyBuilder(form, 5, 100, 0, 0, 2, kind, 300, 100, 0, 1, 50, 100, 50);
        Step(builder);
        ASSERT_EQ(form.DXSpriteEngine1.Count(), 2);
        EXPECT_EQ(PictureName(dynamic_cast<TImageSprite&>(form.DXSpriteEngine1.At(1))), picture)
            << "child kind " << kind;
    }
}

// ---- spawning -------------------------------------------------------------------------------

TEST_F(Enemies, SpawnedEnemiesCapTheirKindAtFourAndLookTheirKind) {
    // Spawning stores kinds above 4 as 4 and keeps 0 and negative kinds as they are. Kinds 0 and
    // below show "enemy1".
    const std::tuple<int, int, const char*> cases[] = {
        {9, 4, "enemy4"}, {4, 4, "enemy4"}, {3, 3, "enemy3"}, {2, 2, "enemy2"},
        {1, 1, "enemy1"}, {0, 0, "enemy1"}, {-1, -1, "enemy1"},
    };
    for (auto [kind, stored, picture] : cases) {
        SCOPED_TRACE(kind);
        auto& enemy = SpawnStandingEnemy(form, kind, 200, 1, 2, 44, 48);
        EXPECT_EQ(enemy.Kind, stored);
        EXPECT_EQ(PictureName(enemy), picture);
        EXPECT_EQ(enemy.Z(), 3);
        // The spawned FireInterval is the argument 200 plus a random extra of 0 to 31.
        EXPECT_GE(enemy.FireInterval, 200);
        EXPECT_LE(enemy.FireInterval, 231);
    }
}

// ---- the enemies a level brings in ----------------------------------------------------------

namespace {

// A data folder with the real sets and the level file packed from the enemy fixture levels.
class EnemyLevels {
public:
    // The folder is named after the running test, and any leftover from an earlier run is removed
    // first. Only the picture sets (.cn) and the two sound files are copied. The data tool then
    // packs the fixture levels into stm.cm in the same folder.
    EnemyLevels() {
        dir_ = fs::temp_directory_path() /
               ("gorbin-enemies-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(GORBIN_DATA_DIR))
            if (entry.path().extension() == ".cn" || entry.path().filename() == "em.cm" ||
                entry.path().filename() == "Ts.cm")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        const std::string command = std::string(GORBIN_DATA_TOOL) + " levels '" + GORBIN_TEST_DIR +
                                    "/fixtures/levels/enemies' '" + (dir_ / "stm.cm").string() + "'";
        // Packed is true only when the tool's command exits with status 0. The level test asserts
        // this before starting any game.
        packed_ = std::system(command.c_str()) == 0;
    }
    // Removes the whole temporary folder, including the packed level file.
    ~EnemyLevels() { fs::remove_all(dir_); }
    bool Packed() const { return packed_; }
    std::string Path() const { return dir_.string(); }

private:
    fs::path dir_;
    bool packed_ = false;
};

// One expected enemy as the level lays it out: its class name, position, hit points, fire mode and
// picture. The list is in the engine's order.
struct Placed {
    const char* Class;
    double X, Y;
    int HitPoints, FireMode;
    const char* Picture;
};

}  // namespace

// Each level gets a fresh platform over the temporary data, seeded with 3. StartGameAt is given 2
// × (number - 1). Every tTamasprite in the engine is then matched, in order, against the expected
// list.
TEST(EnemiesFromLevel, EachRecordSpawnsItsEnemyWithTheRecordsValues) {
    EnemyLevels data;
    ASSERT_TRUE(data.Packed());
    struct Level {
        int Number;
        std::vector<Placed> Enemies;
    };
    const Level levels[] = {
        {1,
         {{"tTamasprite", 44, 48, 2, 1, "enemy1"},
          {"tTamasprite", 116, 48, 2, 2, "enemy4"},
          {"tTamasprite", 188, 48, 3, 3, "enemy1"},
          {"tMovingTama", 68, 120, 2, 1, "enemy2"},
          {"tMovingTama", 164, 96, 2, 0, "enemy3"},
          {"tMovingTama", 116, 168, 1, 2, "enemy4"}}},
        {2,
         {{"tMeanTama", 44, 120, 2, 1, "enemy2"},
          {"tMeanTama", 140, 144, 2, 2, "enemy3"},
          {"tMeanTama", 92, 96, 2, 0, "enemy4"},
          {"ttamabuilder", 20, 48, 5, 0, "Tamabuild"},
          {"ttamabuilder", 164, 48, 5, 0, "Tamabuild"},
          {"ttamabuilder", 20, 168, 4, 0, "Tamabuild"},
          {"ttamabuilder", 164, 168, 6, 0, "Tamabuild"}}},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.Number);
        HeadlessPlatform machine(data.Path());
        machine.Machine.RandomSeed = 3;
        TForm1 form(machine.Machine);
        form.FormShow();
        form.StartGameAt(std::uint32_t(2 * (level.Number - 1)));
        std::vector<tTamasprite*> enemies;
        // Only enemies are gathered. Other sprites the level start makes are skipped by the
        // dynamic_cast.
        for (int i = 0; i < form.DXSpriteEngine1.Count(); ++i)
            if (auto* e = dynamic_cast<tTamasprite*>(&form.DXSpriteEngine1.At(i))) enemies.push_back(e);
        ASSERT_EQ(enemies.size(), level.Enemies.size());
        EXPECT_EQ(form.Field.EnemyCount, int(level.Enemies.size()));
        for (std::size_t k = 0; k < enemies.size(); ++k) {
            const Placed& want = level.Enemies[k];
            const tTamasprite& got = *enemies[k];
            SCOPED_TRACE(k);
            EXPECT_STREQ(got.ClassName(), want.Class);
            EXPECT_EQ(got.X, want.X);
            EXPECT_EQ(got.Y, want.Y);
            EXPECT_EQ(got.HitPoints, want.HitPoints);
            EXPECT_EQ(got.FireMode, want.FireMode);
            EXPECT_EQ(PictureName(got), want.Picture);
        }
        if (level.Number == 1) {
            // The record's kind 9 is stored as 4, and -1 is kept. This is the same capping rule as
            // for SpawnStandingEnemy.
            EXPECT_EQ(enemies[1]->Kind, 4) << "kind 9 is capped";
            EXPECT_EQ(enemies[2]->Kind, -1);
            // The three level patrollers are checked in order. Each starts paused with WaitCounter
            // 150, whatever its WaitBase.
            const int patterns[] = {0, 1, 2}, waits[] = {150, 120, 100};
            const double speeds[] = {0.5, 0.75, 1.0};
            for (int k = 0; k < 3; ++k) {
                auto& p = dynamic_cast<tMovingTama&>(*enemies[std::size_t(3 + k)]);
                EXPECT_EQ(p.MovePattern, patterns[k]);
                EXPECT_EQ(p.WaitBase, waits[k]);
                EXPECT_DOUBLE_EQ(p.Speed, speeds[k]);
                EXPECT_EQ(p.WaitCounter, 150);
            }
        } else {
            // DiveDivisor 6, 7 and 5 travel halved and come back doubled.
            const int behaviours[] = {0, 1, 2}, divisors[] = {6, 6, 4};
            for (int k = 0; k < 3; ++k) {
                auto& m = dynamic_cast<tMeanTama&>(*enemies[std::size_t(k)]);
                EXPECT_EQ(m.Behaviour, behaviours[k]);
                EXPECT_EQ(m.Divisor, divisors[k]);
                // Each mean enemy's Baseline is the integer part of its starting y.
                EXPECT_EQ(m.Baseline, int(m.Y));
            }
            // The last builder in the list builds at its first step. Its child is the newest
            // sprite in the engine, and EnemyCount rises to 8: the 7 placed enemies plus the new
            // one.
            auto& builder = dynamic_cast<ttamabuilder&>(*enemies[6]);
            EXPECT_EQ(builder.BuildInterval, 350);
            EXPECT_EQ(builder.MaxBuild, 3);
            builder.MoveStep(1);
            auto& diver = dynamic_cast<tMeanTama&>(form.DXSpriteEngine1.At(form.DXSpriteEngine1.Count() - 1));
            EXPECT_EQ(diver.Divisor, 10) << "a builder doubles the raw divisor";
            EXPECT_EQ(form.Field.EnemyCount, 8);
        }

        // Killing and sweeping every placed enemy leaves only the built diver counted on level 2,
        // and nothing on level 1.
        for (tTamasprite* e : enemies) e->Kill();
        form.DXSpriteEngine1.Dead();
        EXPECT_EQ(form.Field.EnemyCount, level.Number == 1 ? 0 : 1) << "the built diver is still alive";
    }
}
