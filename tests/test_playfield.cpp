// SPDX-License-Identifier: GPL-3.0-or-later
// The playfield: backdrop and stone map, the hero, aiming, the thrown stone, group clearing
// and its rewards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Particles.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "playfield/Aiming.h"
#include "playfield/Backdrop.h"
#include "playfield/Player.h"
#include "playfield/Shot.h"

namespace {

// A grid position together with the value placed there or expected there.
struct Cell {
    int col, row, value;
};

class Playfield : public ::testing::Test {
protected:
    // Sets up a level in play: seed 11, picture set kr0, sound set em and built arc tables. Every
    // sprite is then removed and the sound log emptied, so each test adds only the sprites it
    // needs and counts only its own sounds.
    Playfield() : machine(GORBIN_DATA_DIR) {
        machine.Machine.RandomSeed = 11;
        form.FormShow();
        form.LoadPictureSet("kr0");
        form.LoadSoundSet("em");
        form.Field.MakeArcTables();
        form.DXSpriteEngine1.Clear();
        form.GameState = gsPlaying;
        machine.Sound.Played.clear();
    }

    // Collects the engine's sprites of type T in engine order by dynamic_cast, so sprites of
    // classes derived from T are included too.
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
    // Counts how often the named sound was started since the log was last cleared.
    int TimesPlayed(const std::string& name) const {
        return int(std::count(machine.Sound.Played.begin(), machine.Sound.Played.end(), name));
    }

    // The keys held from now on, as the next poll sees them.
    void Hold(std::initializer_list<InputBit> bits) {
        // Releasing everything first makes the list the complete set of held keys rather than an
        // addition to the earlier set.
        form.DXInput1.ReleaseAllPhysical();
        for (InputBit b : bits) form.DXInput1.PhysicalDown(b);
        form.DXInput1.Poll();
    }

    // Adds a hero sprite and publishes its position as PlayerX = x - 38 and PlayerY = y - 34, the
    // offset the walking test checks again after moving.
    tplayer& Hero(double x = tplayer::StartX, double y = tplayer::StartY) {
        tplayer& hero = form.DXSpriteEngine1.Add<tplayer>(form.Field.Hero);
        hero.X = x;
        hero.Y = y;
        form.Field.Hero.PlayerX = x - 38;
        form.Field.Hero.PlayerY = y - 34;
        return hero;
    }

    // Speed 6 is the speed Fire gives a thrown stone, as ButtonOneAimsAndOnlyAFreshPressThrows
    // checks.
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

    // Gives up after 500 steps. Because ASSERT in a void helper only returns from the helper, the
    // calling test goes on to check the grid anyway.
    void Fly(TShot& shot) {
        for (int step = 0; step < 500 && !shot.Dead(); ++step) shot.MoveStep(1);
        ASSERT_TRUE(shot.Dead()) << "the shot never came down";
    }

    HeadlessPlatform machine;
    TForm1 form{machine.Machine};
};

// ---- backdrop and stone map ------------------------------------------------------------------

TEST_F(Playfield, BackdropScrollsOnePixelPerStepWithAPeriodOf32) {
    // The argument 5 does not change the one-pixel step. From -32, thirty-two steps reach 0 and
    // the next step starts over at -32; the 1 the level start leaves is already past the end.
    tback& back = form.DXSpriteEngine1.Add<tback>();
    back.Y = 1;  // where the level start puts it
    back.MoveStep(5);
    EXPECT_EQ(back.Y, -32);
    for (int i = 0; i < 32; ++i) back.MoveStep(5);
    EXPECT_EQ(back.Y, 0);
    back.MoveStep(1);
    EXPECT_EQ(back.Y, -32);
    EXPECT_EQ(back.Cell(3, 0), 0);
    EXPECT_EQ(back.Cell(6, 9), 0);
    EXPECT_FALSE(back.CollisionOn);
}

// Adding the map fills columns 0-8, rows 1-10 with filler 1 or 2 from the seeded random source. It
// marks column 9, rows 1-11, as OutsideMap and clears row 11, while row 0 keeps whatever it held.
TEST_F(Playfield, StoneMapFillsTheGridWithFillerAndTheHiddenColumnWithMinusOne) {
    form.Field.StoneGrid[4][0] = 7;
    form.Field.StoneGrid[4][11] = 7;
    tstonemap& map = form.DXSpriteEngine1.Add<tstonemap>();
    EXPECT_EQ(map.Y, 164);
    for (int c = 0; c <= 8; ++c)
        for (int r = 1; r <= 10; ++r) {
            EXPECT_TRUE(form.Field.StoneGrid[c][r] == 1 || form.Field.StoneGrid[c][r] == 2) << c << "," << r;
            EXPECT_EQ(map.Cell(c, r), form.Field.StoneGrid[c][r]);
        }
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(form.Field.StoneGrid[9][r], OutsideMap);
    EXPECT_EQ(form.Field.StoneGrid[4][11], 0);
    EXPECT_EQ(form.Field.StoneGrid[4][0], 7);  // row 0 is outside what the map mirrors
}

TEST_F(Playfield, StoneMapSlidesInAndShowsTheGridOnRequest) {
    tstonemap& map = form.DXSpriteEngine1.Add<tstonemap>();
    form.Field.StoneGrid[2][0] = 5;
    form.Field.StoneGrid[2][3] = 13;
    form.Field.MapToTop = form.Field.MapSlide = form.Field.MapRefresh = true;

    map.MoveStep(1);
    // -236 after the first step and 0 after 59 more means the slide moves 4 pixels a step: 59 * 4
    // = 236.
    EXPECT_EQ(map.Y, -236);  // to the top, then the first slide
    EXPECT_FALSE(form.Field.MapToTop);
    EXPECT_FALSE(form.Field.MapRefresh);
    EXPECT_EQ(map.Cell(2, 3), 13);
    EXPECT_EQ(map.Cell(2, 0), 0);  // row 0 is never shown

    int steps = 1;
    while (map.Y < 0) {
        map.MoveStep(1);
        ++steps;
    }
    EXPECT_EQ(steps, 60);
    EXPECT_TRUE(form.Field.MapSlide);  // cleared on the step after arriving
    map.MoveStep(1);
    EXPECT_FALSE(form.Field.MapSlide);
    EXPECT_EQ(map.Y, 0);
}

// Hiding and refreshing are separate. While gsStageClear is shown the map is invisible, yet
// MapRefresh still copies the grid into its cells.
TEST_F(Playfield, StoneMapHidesDuringTheStageClearYetObeysTheFlags) {
    tstonemap& map = form.DXSpriteEngine1.Add<tstonemap>();
    form.GameState = gsStageClear;
    form.Field.StoneGrid[0][1] = 9;
    form.Field.MapRefresh = true;
    map.MoveStep(1);
    EXPECT_FALSE(map.Visible);
    EXPECT_EQ(map.Cell(0, 1), 9);
    form.GameState = gsPlaying;
    map.MoveStep(1);
    EXPECT_TRUE(map.Visible);
}

// ---- the grid's cells and pixels ---------------------------------------------------------------

// Levels put enemies anywhere, even left of or above the field: the cell a pixel lies in
// truncates toward zero, so the cell 0 is twice as wide there, and nothing past 17 is a cell.
TEST(StoneGrid, PixelsBeyondTheBordersMeetTheRightCells) {
    // CellAt truncates pixel / 24 (-23.5 / 24 is about -0.98, giving 0). ThrownColumn rounds pixel
    // / 24 half to even and subtracts one: -36 / 24 = -1.5 becomes -2, giving -3.
    struct Case {
        double pixel;
        int cell, thrown;
    } cases[] = {
        {-36, -1, -3},  // -1.5 rounds to -2
        {-24, -1, -2},
        {-23.5, 0, -2},
        {-12, 0, -1},   // -0.5 rounds to 0
        {23.9, 0, 0},
        {24, 1, 0},
        {407.9, 16, 16},
        {408, 17, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoneGrid::CellAt(c.pixel), c.cell) << c.pixel;
        EXPECT_EQ(StoneGrid::ThrownColumn(c.pixel), c.thrown) << c.pixel;
    }
    // Contains accepts 0 to 16 on both axes, the 17 x 17 grid the tests clear.
    struct Spot {
        int col, row;
        bool inside;
    } spots[] = {{0, 0, true}, {16, 16, true}, {-1, 0, false}, {0, -1, false}, {17, 3, false}, {3, 17, false}};
    for (const Spot& s : spots)
        EXPECT_EQ(StoneGrid::Contains(s.col, s.row), s.inside) << s.col << "," << s.row;
}

// ---- shot flight ------------------------------------------------------------------------------

TEST_F(Playfield, ShotProbesTheCellAheadWithHalvesToEven) {
    struct Case {
        double x, y;
        float dirY;
        int col, row;
    } cases[] = {
        {120, 200, -1.0f, 4, 8},
        {60, 48, -1.0f, 1, 1},   // 2.5 and 2.5 go down to 2
        {84, 24, -1.0f, 3, 1},   // 3.5 goes up to 4, 1.5 up to 2
        {84, 24, 1.0f, 3, 2},    // a falling shot looks one row lower
        {120, 200, 0.0f, 4, 8},  // level flight counts as rising
    };
    // The column is pixel x / 24 rounded half to even, minus one: 60 gives 2.5, which rounds to 2,
    // so column 1; 84 gives 3.5, which rounds to 4, so column 3; 120 gives 5, so column 4.
    for (const Case& c : cases) {
        TShot& shot = Shot(c.x, c.y, 0, c.dirY);
        shot.MoveStep(1);
        EXPECT_EQ(shot.LastCol, c.col) << c.x << "," << c.y;
        EXPECT_EQ(shot.LastRow, c.row) << c.x << "," << c.y;
    }
}

TEST_F(Playfield, ShotBouncesOffWallsAndCeiling) {
    struct Case {
        const char* what;
        double x, y;
        float dirX, dirY;
        double afterX, afterY;
        float afterDirX, afterDirY;
        int clicks;
    } cases[] = {
        {"open field", 120, 200, 0.5f, -1.0f, 123, 194, 0.5f, -1.0f, 0},
        {"left wall", 27, 200, -0.5f, -1.0f, 24, 194, 0.5f, -1.0f, 1},
        {"left of the wall after turning", 20, 200, 0.5f, -1.0f, 23, 194, 0.5f, -1.0f, 1},
        {"right wall", 213, 200, 0.5f, -1.0f, 216, 194, -0.5f, -1.0f, 1},
        {"right wall turns back whatever the sign", 222, 200, -0.5f, -1.0f, 219, 194, 0.5f, -1.0f, 1},
        {"ceiling", 120, 29, 0.0f, -1.0f, 120, 23, 0.0f, 1.0f, 1},
        {"corner", 27, 29, -0.5f, -1.0f, 24, 23, 0.5f, 1.0f, 2},
    };
    // One step at speed 6 moves 6 * dir, so 0.5 gives 3 pixels sideways and -1 gives 6 up.
    // Reaching x 24 turns the shot rightward and keeps a rightward one as it is, reaching x 216
    // flips the sign, and reaching y 23 turns it down. Each bounce plays shot1, so the corner case
    // clicks twice.
    for (const Case& c : cases) {
        machine.Sound.Played.clear();
        TShot& shot = Shot(c.x, c.y, c.dirX, c.dirY);
        shot.MoveStep(1);
        EXPECT_DOUBLE_EQ(shot.X, c.afterX) << c.what;
        EXPECT_DOUBLE_EQ(shot.Y, c.afterY) << c.what;
        EXPECT_EQ(shot.DirX, c.afterDirX) << c.what;
        EXPECT_EQ(shot.DirY, c.afterDirY) << c.what;
        EXPECT_EQ(TimesPlayed("shot1"), c.clicks) << c.what;
        EXPECT_FALSE(shot.Dead()) << c.what;
    }
}

TEST_F(Playfield, ShotShowsItsStoneAndDiesBelowTheFloor) {
    // Kind 4 shows as width 12 at Z 2, and it takes pattern 5 (kind + 1) once it moves. One step
    // down from y 331 is below the floor and kills it.
    TShot& shot = Shot(120, 331, 0, 1.0f, 4);
    EXPECT_EQ(shot.Width, 12);
    EXPECT_EQ(shot.Z(), 2);
    shot.MoveStep(1);
    EXPECT_TRUE(shot.Dead());

    TShot& rising = Shot(120, 200, 0, -1.0f, 4);
    rising.MoveStep(1);
    EXPECT_EQ(int(rising.PatternPos), 5);
}

TEST_F(Playfield, ShotTouchingAnythingWhileTheStonesSlideInDies) {
    // The two shots overlap. Only the one that steps dies, since touching any sprite while
    // MapSlide is set is enough; other has not moved.
    TShot& shot = Shot(120, 200, 0, -1.0f);
    TShot& other = Shot(122, 202, 0, -1.0f);
    form.Field.MapSlide = true;
    shot.MoveStep(1);
    EXPECT_TRUE(shot.Dead());
    EXPECT_FALSE(other.Dead());
}

// ---- landing and matching ---------------------------------------------------------------------

TEST_F(Playfield, LandingSettlesTheStoneAndClearsItsGroup) {
    // Column 4 is x 120; a rising shot starts at the hero's hand, a falling one high up.
    struct Case {
        // groupCount -1 means no search ran, since every case sets it to -1 before the flight. A
        // kind 0 shot settles as value 1, and diagonal neighbours count, so (3, 3) pairs with the
        // stone settled at (4, 4).
        const char* what;
        std::vector<Cell> stones;
        double y;
        float dirY;
        std::vector<Cell> after;
        int groupCount, points;
        bool cheer;
        const char* lastSound;
    } cases[] = {
        {"no match stays and clicks", {{4, 3, 7}}, 282, -1.08f, {{4, 3, 7}, {4, 4, 1}}, 0, 0, false, "Click"},
        {"falling settles above the stone", {{4, 5, 7}}, 30, 1.08f, {{4, 5, 7}, {4, 4, 1}, {4, 3, 0}}, 0, 0,
         false, "Click"},
        {"below row 10 takes the cell without a search",
         {{4, 12, 9}, {3, 12, 1}},
         30,
         1.08f,
         {{4, 12, 1}, {3, 12, 1}, {4, 11, 0}},
         -1,  // no search ran
         0,
         false,
         "shot1"},
        {"corner pair", {{4, 3, 7}, {3, 3, 1}}, 282, -1.08f, {{4, 3, 7}, {4, 4, 0}, {3, 3, 0}}, 2, 25, false,
         "explosion1"},
        {"group of three", {{4, 3, 7}, {3, 4, 1}, {2, 4, 1}}, 282, -1.08f, {{4, 4, 0}, {3, 4, 0}, {2, 4, 0}}, 3,
         250, false, "explosion1"},
        {"group of four cheers",
         {{4, 3, 7}, {3, 4, 1}, {2, 4, 1}, {1, 4, 1}},
         282,
         -1.08f,
         {{4, 4, 0}, {1, 4, 0}},
         4,
         250,
         true,
         "explosion2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        // All 17 * 17 cells are cleared, so stones from one case cannot join the next.
        std::fill(&form.Field.StoneGrid[0][0], &form.Field.StoneGrid[0][0] + 17 * 17, 0);
        for (const Cell& s : c.stones) form.Field.StoneGrid[s.col][s.row] = s.value;
        form.Scores.Score = 0;
        form.Field.Hero.Cheer = false;
        form.Field.GroupCount = -1;

        // All flights run in column 4 at x 120. A rising shot from y 282 stops under (4, 3) and
        // settles at (4, 4); a falling shot from 30 settles above (4, 5).
        Fly(Shot(120, c.y, 0, c.dirY, 0));

        for (const Cell& a : c.after)
            EXPECT_EQ(form.Field.StoneGrid[a.col][a.row], a.value) << a.col << "," << a.row;
        EXPECT_EQ(form.Field.GroupCount, c.groupCount);
        EXPECT_EQ(form.Scores.Score, c.points);
        EXPECT_EQ(form.Field.Hero.Cheer, c.cheer);
        // Every landing asks the map to redraw, whether or not a group cleared.
        EXPECT_TRUE(form.Field.MapRefresh);
        ASSERT_FALSE(machine.Sound.Played.empty());
        EXPECT_EQ(machine.Sound.Played.back(), c.lastSound);
    }
}

TEST_F(Playfield, RewardsAppearAtTheStoneThatStoppedTheShot) {
    form.Field.StoneGrid[4][3] = 7;
    form.Field.StoneGrid[3][4] = 1;
    form.Field.StoneGrid[2][4] = 1;
    Fly(Shot(120, 282, 0, -1.08f, 0));
    // The label sits at ((col + 1) * 24, (row + 1) * 24) for the stopping cell (4, 3): 5 * 24 =
    // 120 and 4 * 24 = 96. Pattern 2 belongs to a group of three.
    const auto labels = All<tbonusscore>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Pattern, 2);
    EXPECT_EQ(labels[0]->X, 120);  // cell (4, 3), not the settled stone's (4, 4)
    EXPECT_EQ(labels[0]->Y, 96);
}

TEST_F(Playfield, GroupSearchReachesColumnNineAndRowTwelveButNoFurther) {
    // ClearGroup works on WorkGrid only. It spreads from the start cell to equal neighbours,
    // corners included, as far as column 9 and row 12, and zeroes and counts what it reaches; a
    // lone start cell is left and counts 0. Three sparkles appear per cell where cells join by
    // edges, none when they join only by corners.
    struct Case {
        const char* what;
        std::vector<Cell> stones;
        Cell start;
        int groupCount, sparkles;
        std::vector<Cell> after;
    } cases[] = {
        {"lonely stone stays", {{4, 4, 5}, {6, 4, 5}}, {4, 4, 5}, 0, 0, {{4, 4, 5}, {6, 4, 5}}},
        {"into the hidden column",
         {{7, 4, 5}, {8, 4, 5}, {9, 4, 5}, {10, 4, 5}},
         {8, 4, 5},
         3,
         9,
         {{7, 4, 0}, {8, 4, 0}, {9, 4, 0}, {10, 4, 5}}},
        {"down to row 12",
         {{4, 10, 5}, {4, 11, 5}, {4, 12, 5}, {4, 13, 5}},
         {4, 10, 5},
         3,
         9,
         {{4, 10, 0}, {4, 11, 0}, {4, 12, 0}, {4, 13, 5}}},
        {"up into row 0 and along column 0", {{0, 1, 5}, {0, 0, 5}}, {0, 1, 5}, 2, 6, {{0, 1, 0}, {0, 0, 0}}},
        {"corners only, no sparkles",
         {{1, 1, 5}, {2, 2, 5}, {3, 3, 5}, {4, 4, 5}},
         {2, 2, 5},
         4,
         0,
         {{1, 1, 0}, {4, 4, 0}}},
        {"other values do not join", {{4, 4, 5}, {5, 4, 6}, {4, 5, 13}}, {4, 4, 5}, 0, 0, {{5, 4, 6}, {4, 5, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        std::fill(&form.Field.WorkGrid[0][0], &form.Field.WorkGrid[0][0] + 17 * 17, 0);
        for (const Cell& s : c.stones) form.Field.WorkGrid[s.col][s.row] = s.value;
        form.Field.GroupCount = 0;
        form.ClearGroup(c.start.col, c.start.row, c.start.value);
        EXPECT_EQ(form.Field.GroupCount, c.groupCount);
        EXPECT_EQ(CountOf<TFX1>(), c.sparkles);
        for (const Cell& a : c.after)
            EXPECT_EQ(form.Field.WorkGrid[a.col][a.row], a.value) << a.col << "," << a.row;
    }
}

TEST_F(Playfield, AwardTiersFollowTheGroupSize) {
    // Score, item count and label rise together with group size. For example, 6 and 8 both give
    // 500 points, 7 items and label 3, while 25 gives 10000 and 35 items. Cheering starts by 5,
    // extra explosion sounds come at 10 and 13, and a pair gets no label.
    struct Case {
        int groupCount, points, items, label;  // label -1: no pop-up
        bool cheer;
        std::vector<std::string> sounds;
    } cases[] = {
        {2, 25, 1, -1, false, {"explosion1"}},
        {3, 250, 4, 2, false, {"explosion1"}},
        {5, 250, 4, 2, true, {"explosion1", "explosion2"}},
        {6, 500, 7, 3, true, {"explosion1", "explosion2"}},
        {8, 500, 7, 3, true, {"explosion1", "explosion2"}},
        {9, 1000, 9, 4, true, {"explosion1", "explosion2"}},
        {10, 1000, 9, 4, true, {"explosion1", "explosion3", "explosion2"}},
        {12, 2500, 11, 5, true, {"explosion1", "explosion3", "explosion2"}},
        {13, 2500, 11, 5, true, {"explosion1", "explosion4", "explosion3", "explosion2"}},
        {16, 5000, 13, 6, true, {"explosion1", "explosion4", "explosion3", "explosion2"}},
        {24, 5000, 13, 6, true, {"explosion1", "explosion4", "explosion3", "explosion2"}},
        {25, 10000, 35, 7, true, {"explosion1", "explosion4", "explosion3", "explosion2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupCount);
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        form.Scores.Score = 0;
        form.Field.Hero.Cheer = false;
        form.Field.Hero.CheerTime = 0;
        form.Field.GroupCount = c.groupCount;
        // Cell (4, 3) is only where the rewards appear; the grid is not read here.
        form.RewardGroup(4, 3);

        EXPECT_EQ(form.Scores.Score, c.points);
        EXPECT_EQ(CountOf<Tbonus>(), c.items);
        const auto labels = All<tbonusscore>();
        if (c.label < 0) {
            EXPECT_TRUE(labels.empty());
        } else {
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0]->Pattern, c.label);
        }
        EXPECT_EQ(form.Field.Hero.Cheer, c.cheer);
        EXPECT_EQ(form.Field.Hero.CheerTime, c.cheer ? 5 : 0);
        EXPECT_EQ(machine.Sound.Played, c.sounds);
    }
}

TEST_F(Playfield, FirstRewardItemPopsFromTheCellAndSmallGroupsThrowThreeMore) {
    // The first item pops at the cell's pixel (120, 96) with a kind below 8. The other three fall
    // somewhere within the 24 x 24 cell above it, x 120-143 and y 72-95, with Direction 0.
    form.Field.GroupCount = 3;
    form.RewardGroup(4, 3);
    const auto items = All<Tbonus>();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->X, 120);
    EXPECT_EQ(items[0]->Y, 96);
    EXPECT_LT(items[0]->Kind, 8);
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_GE(items[i]->X, 120);
        EXPECT_LE(items[i]->X, 143);
        EXPECT_GE(items[i]->Y, 72);
        EXPECT_LE(items[i]->Y, 95);
        EXPECT_EQ(items[i]->Direction, 0);
    }
}

// ---- the hero ----------------------------------------------------------------------------------

TEST_F(Playfield, HeroWalksToTheWallsAndStops) {
    struct Case {
        InputBit key;
        double stopX;
        int pose;
    } cases[] = {{InputBit::Left, 15, 1}, {InputBit::Right, 228, 2}};
    // Sixty steps hold the hero against x 15 on the left or x 228 on the right, with pose 1 or 2.
    // PlayerY stays 246, which is 280 - 34.
    for (const Case& c : cases) {
        form.DXSpriteEngine1.Clear();
        tplayer& hero = Hero();
        Hold({c.key});
        for (int i = 0; i < 60; ++i) hero.MoveStep(1);
        EXPECT_EQ(hero.X, c.stopX);
        EXPECT_EQ(form.Field.Hero.PlayerX, c.stopX - 38);
        EXPECT_EQ(form.Field.Hero.PlayerY, 246);
        EXPECT_EQ(form.Field.Hero.PlayerPose, c.pose);
    }
}

TEST_F(Playfield, ButtonOneAimsAndOnlyAFreshPressThrows) {
    // The first press starts aiming: Aiming 1, marker shown, ArcLift 80 for the rise-in and pose
    // 3. Holding the button does nothing more, and only a release followed by a press throws. The
    // thrown kind is NextStone (5), not the level's kind 3.
    form.Field.StoneKindCount = 1;
    form.Field.StoneKinds[0] = 3;
    form.Field.PowerOdds = 10;
    form.Field.Hero.NextStone = 5;
    form.Field.Hero.AimIndex = 32;
    tplayer& hero = Hero();

    Hold({InputBit::Button1});
    hero.MoveStep(1);
    EXPECT_EQ(form.Field.Hero.Aiming, 1);
    EXPECT_TRUE(form.Field.Hero.AimShown);
    EXPECT_EQ(form.Field.Hero.ArcLift, 80);
    EXPECT_EQ(form.Field.Hero.PlayerPose, 3);
    EXPECT_EQ(CountOf<TShot>(), 0);

    Hold({InputBit::Button1});  // still held
    hero.MoveStep(1);
    EXPECT_EQ(CountOf<TShot>(), 0);

    Hold({});
    hero.MoveStep(1);
    Hold({InputBit::Button1});
    hero.MoveStep(1);
    const auto shots = All<TShot>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->Kind, 5);
    EXPECT_EQ(shots[0]->Speed, 6);
    EXPECT_EQ(form.Field.Hero.Aiming, 0);
    EXPECT_FALSE(form.Field.Hero.AimShown);
}

TEST_F(Playfield, AimingSteersWithinTheArcAndTheWalls) {
    struct Case {
        const char* what;
        std::initializer_list<InputBit> keys;
        int aimIndex;
        double playerX;
        int afterIndex, aiming, straight;
    } cases[] = {
        {"left", {InputBit::Left}, 10, 112, 9, 1, 0},
        {"left stops at 1", {InputBit::Left}, 1, 112, 1, 1, 0},
        {"left stops at x 20", {InputBit::Left}, 10, 16, 10, 1, 0},
        {"left just inside x 20", {InputBit::Left}, 10, 17, 9, 1, 0},
        {"right", {InputBit::Right}, 40, 112, 41, 1, 0},
        {"right stops at 59", {InputBit::Right}, 59, 112, 59, 1, 0},
        {"right stops at x 214", {InputBit::Right}, 40, 170, 40, 1, 0},
        {"right just inside x 214", {InputBit::Right}, 40, 169, 41, 1, 0},
        {"up snaps straight", {InputBit::Up}, 10, 112, 32, 1, 1},
        {"down cancels", {InputBit::Down}, 10, 112, 10, 0, 0},
        {"left wins over up", {InputBit::Left, InputBit::Up}, 10, 112, 9, 1, 0},
    };
    // AimIndex moves one per step and stays within 1 to 59, with 32 pointing straight up. Left is
    // refused at PlayerX 16 but allowed at 17, and Right is refused at 170 but allowed at 169. Up
    // snaps to 32 and sets AimStraight, Down ends aiming, and Left is read before Up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.DXSpriteEngine1.Clear();
        tplayer& hero = Hero(c.playerX + 38);
        form.Field.Hero.Aiming = 1;
        form.Field.Hero.AimShown = true;
        form.Field.Hero.AimStraight = 0;
        form.Field.Hero.AimIndex = c.aimIndex;
        Hold(c.keys);
        hero.MoveStep(1);
        EXPECT_EQ(form.Field.Hero.AimIndex, c.afterIndex);
        EXPECT_EQ(form.Field.Hero.Aiming, c.aiming);
        EXPECT_EQ(form.Field.Hero.AimShown, c.aiming == 1);
        EXPECT_EQ(form.Field.Hero.AimStraight, c.straight);
        EXPECT_EQ(hero.X, c.playerX + 38);  // aiming never walks
    }
}

TEST_F(Playfield, FireKeepsTheThrowInsideTheWalls) {
    struct Case {
        double playerX;
        int aimIndex, firedIndex;
        double shotX;
    } cases[] = {
        {112, 20, 20, 150},
        {19, 1, 0, 57},      // Round(-1), kept at 0
        {19.5, 1, 0, 57.5},  // Round(-1.5) = -2, kept at 0
        {-23, 10, 41, 15},
        {-22.5, 10, 40, 15.5},  // Round(40.5) = 40
        {190, 50, 28, 217},     // beyond x 214, and the shot starts at 217
    };
    // The shot starts at PlayerX + 38 (112 becomes 150) and at y 282, with x capped at 217 on the
    // right. Near the walls Fire rewrites AimIndex, rounding half to even and never going below 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        form.DXSpriteEngine1.Clear();
        tplayer& hero = Hero(c.playerX + 38);
        form.Field.Hero.AimIndex = c.aimIndex;
        hero.Fire();
        EXPECT_EQ(form.Field.Hero.AimIndex, c.firedIndex);
        const auto shots = All<TShot>();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->X, c.shotX);
        EXPECT_EQ(shots[0]->Y, 282);
    }
}

TEST_F(Playfield, StraightUpIsTrulyStraightAndTheMarkerTopDriftsRight) {
    struct Case {
        int straight;
        float dirX;
    } cases[] = {{0, 0.01375f}, {1, 0.0f}};
    // With AimStraight 1, DirX is exactly 0; with 0, index 32 still drifts 0.01375 sideways.
    // Either way firing resets AimStraight, hides the marker and sets pose 3.
    for (const Case& c : cases) {
        form.DXSpriteEngine1.Clear();
        tplayer& hero = Hero();
        form.Field.Hero.AimIndex = 32;
        form.Field.Hero.AimStraight = c.straight;
        form.Field.Hero.AimShown = true;
        hero.Fire();
        const auto shots = All<TShot>();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_FLOAT_EQ(shots[0]->DirX, c.dirX);
        EXPECT_FLOAT_EQ(shots[0]->DirY, -1.08f);
        EXPECT_EQ(form.Field.Hero.AimStraight, 0);
        EXPECT_FALSE(form.Field.Hero.AimShown);
        EXPECT_EQ(form.Field.Hero.PlayerPose, 3);
    }
}

TEST_F(Playfield, NextStoneIsTheLevelsKindOrNowAndThenThePowerStone) {
    form.Field.StoneKindCount = 1;
    form.Field.StoneKinds[0] = 5;
    form.Field.PowerOdds = 2;
    form.Field.Hero.NextStone = 4;
    form.Field.Hero.AimIndex = 32;
    tplayer& hero = Hero();
    // Seed 11 makes the 400 throws repeatable. Each shot takes the NextStone chosen before it, and
    // a power stone uses the looping two-frame extrastones image.
    int power = 0, plain = 0;
    for (int i = 0; i < 400; ++i) {
        const int thrown = form.Field.Hero.NextStone;
        hero.Fire();
        TShot* shot = All<TShot>().back();
        EXPECT_EQ(shot->Kind, thrown);
        if (thrown == PowerStone) {
            EXPECT_EQ(shot->Image, form.FeatureList.Find("extrastones"));
            EXPECT_TRUE(shot->Looping);
            EXPECT_EQ(shot->PatternCount, 2);
        }
        ASSERT_TRUE(form.Field.Hero.NextStone == 4 || form.Field.Hero.NextStone == PowerStone)
            << form.Field.Hero.NextStone;
        (form.Field.Hero.NextStone == PowerStone ? power : plain) += 1;
    }
    EXPECT_GT(power, 0);
    EXPECT_GT(plain, power);
}

TEST_F(Playfield, AutoFireThrowsEveryFourthStepAndKeepsCountAcrossReleases) {
    form.Field.Hero.AutoFire = 1;
    form.Field.Hero.AimIndex = 32;
    form.Field.StoneKindCount = 1;
    form.Field.StoneKinds[0] = 1;
    form.Field.PowerOdds = 10;
    tplayer& hero = Hero();
    // With AutoFire set and Button2 held, a stone goes out on steps 4 and 8. Held Left does not
    // move the hero off 150, and aiming never starts.
    Hold({InputBit::Button2, InputBit::Left});
    std::vector<int> shotsAfter;
    for (int i = 0; i < 8; ++i) {
        hero.MoveStep(1);
        shotsAfter.push_back(CountOf<TShot>());
    }
    EXPECT_EQ(shotsAfter, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(hero.X, 150);
    EXPECT_EQ(form.Field.Hero.Aiming, 0);

    for (int i = 0; i < 3; ++i) hero.MoveStep(1);
    Hold({});
    hero.MoveStep(1);
    // The press after the release fires on its first step: the count carried on through the
    // release instead of starting again at zero.
    Hold({InputBit::Button2});
    hero.MoveStep(1);
    EXPECT_EQ(CountOf<TShot>(), 3);
}

TEST_F(Playfield, ButtonTwoWithoutTheCheatFreezesTheHero) {
    tplayer& hero = Hero();
    form.Field.Hero.PlayerX = 99;  // whatever was published before
    const int frame = hero.PatternBase;
    // With AutoFire left at 0, Button2 freezes the hero: for 20 steps, Left and Button1 neither
    // move, animate, publish PlayerX, aim nor throw.
    Hold({InputBit::Button2, InputBit::Left, InputBit::Button1});
    for (int i = 0; i < 20; ++i) hero.MoveStep(1);
    EXPECT_EQ(hero.X, 150);
    EXPECT_EQ(hero.PatternBase, frame);
    EXPECT_EQ(form.Field.Hero.PlayerX, 99);
    EXPECT_EQ(form.Field.Hero.Aiming, 0);
    EXPECT_EQ(CountOf<TShot>(), 0);
}

TEST_F(Playfield, ShieldBlinksEveryFourthStepAndKeepsBonusesAway) {
    tplayer& hero = Hero();
    Tbonus& item = form.DXSpriteEngine1.Add<Tbonus>();
    item.X = 145;
    item.Y = 285;
    item.Kind = 0;
    // The item overlaps the hero. ShieldTime 9 runs down to 0 over nine steps, with the hero shown
    // on step 1 and on steps 6-9. The item is collected only on the first step after the shield
    // ends.
    form.Field.Hero.ShieldTime = 9;
    std::vector<bool> visible;
    for (int i = 0; i < 9; ++i) {
        hero.MoveStep(1);
        visible.push_back(hero.Visible);
    }
    EXPECT_EQ(visible, (std::vector<bool>{true, false, false, false, false, true, true, true, true}));
    EXPECT_FALSE(item.Dead());
    EXPECT_EQ(form.Field.Hero.ShieldTime, 0);
    hero.MoveStep(1);
    EXPECT_TRUE(item.Dead());
}

TEST_F(Playfield, CollectedItemsPayByTier) {
    struct Case {
        int kind, points, group;
    } cases[] = {{0, 5, 0}, {5, 5, 0}, {6, 10, 3}, {11, 10, 3}, {12, 50, 6}, {14, 50, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        form.DXSpriteEngine1.Clear();
        machine.Sound.Played.clear();
        form.Scores.Score = 0;
        tplayer& hero = Hero();
        Tbonus& item = form.DXSpriteEngine1.Add<Tbonus>();
        item.X = 145;
        item.Y = 285;
        item.Kind = c.kind;
        hero.MoveStep(1);
        EXPECT_TRUE(item.Dead());
        EXPECT_EQ(form.Scores.Score, c.points);
        EXPECT_EQ(TimesPlayed("collect"), 1);
        const auto labels = All<tsmallscore>();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->Group, c.group);
        EXPECT_EQ(labels[0]->X, 145);
        EXPECT_EQ(labels[0]->Y, 285);
    }
}

TEST_F(Playfield, HitHeroShowsItsHitFrameAndStopsPublishing) {
    tplayer& hero = Hero();
    // With GameOverPending set, the hero shows frame 8 and stops writing PlayerX. It still walks 3
    // pixels a step, from 150 to 153.
    form.Field.GameOverPending = true;
    form.Field.Hero.PlayerX = 1;
    Hold({InputBit::Right});
    hero.MoveStep(1);
    EXPECT_EQ(hero.PatternBase, 8);
    EXPECT_EQ(hero.X, 153);  // input still read
    EXPECT_EQ(form.Field.Hero.PlayerX, 1);
}

TEST_F(Playfield, StageClearHopCyclesWithAPuffAndWalksWallToWall) {
    tplayer& hero = Hero(150, 280);
    form.GameState = gsStageClear;
    form.Field.Hero.PlayerPose = 1;
    form.Field.Hero.HopPos = 0;
    hero.MoveStep(1);
    EXPECT_EQ(hero.Y, 316);  // the very first cycle starts from the floor

    // From HopPos 32, twenty steps make one full hop from 284 up to 252 and down to 273, ending
    // back at HopPos 32. The puff appears only on the last step, at the landing height.
    form.Field.Hero.HopPos = 32;
    std::vector<double> ys;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(CountOf<TFX1>(), 0) << "puff too early, step " << i;
        hero.MoveStep(1);
        ys.push_back(hero.Y);
    }
    EXPECT_EQ(ys.front(), 284);
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 252);
    EXPECT_EQ(ys.back(), 273);
    EXPECT_EQ(form.Field.Hero.HopPos, 32);
    const auto puffs = All<TFX1>();
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->Image, form.FeatureList.Item(6));
    EXPECT_EQ(puffs[0]->Y, 273);

    // Walking left from x 18: 15, then the turn, then back right.
    hero.X = 18;
    // The hero walks left from 18 to 15, stays at 15 for the step in which it turns to pose 2,
    // then walks right 3 pixels back to 18.
    form.Field.Hero.PlayerPose = 1;
    std::vector<double> xs;
    for (int i = 0; i < 3; ++i) {
        hero.MoveStep(1);
        xs.push_back(hero.X);
    }
    EXPECT_EQ(xs, (std::vector<double>{15, 15, 18}));
    EXPECT_EQ(form.Field.Hero.PlayerPose, 2);
}

// ---- marker, gauge and preview -----------------------------------------------------------------

TEST_F(Playfield, MarkerAndGaugeRiseIntoPlaceOverTheHero) {
    // ArcLift falls 10 a step from 80 to 0 and stays there. The marker sits at PlayerX + 32,
    // PlayerY (144, 246) and the gauge at PlayerX + 42, PlayerY + 24 (154, 270). Clearing AimShown
    // hides both on their next step.
    TArcus& marker = form.DXSpriteEngine1.Add<TArcus>();
    TAngle& gauge = form.DXSpriteEngine1.Add<TAngle>();
    form.Field.Hero.PlayerX = 112;
    form.Field.Hero.PlayerY = 246;
    form.Field.Hero.AimIndex = 32;
    form.Field.Hero.AimShown = true;
    form.Field.Hero.ArcLift = 80;
    std::vector<int> lifts;
    for (int i = 0; i < 10; ++i) {
        marker.MoveStep(1);
        gauge.MoveStep(1);
        lifts.push_back(form.Field.Hero.ArcLift);
    }
    EXPECT_EQ(lifts, (std::vector<int>{70, 60, 50, 40, 30, 20, 10, 0, 0, 0}));
    EXPECT_TRUE(marker.Visible);
    EXPECT_EQ(marker.X, 144);
    EXPECT_EQ(marker.Y, 246);
    EXPECT_EQ(gauge.X, 154);
    EXPECT_EQ(gauge.Y, 270);

    form.Field.Hero.AimShown = false;
    marker.MoveStep(1);
    gauge.MoveStep(1);
    EXPECT_FALSE(marker.Visible);
    EXPECT_FALSE(gauge.Visible);
}

TEST_F(Playfield, MarkerAndPreviewShowTheNextStone) {
    struct Case {
        // Plain stones show pattern NextStone + 1 (0 gives 1, 11 gives 12); the power stone shows
        // 18.
        int nextStone, pattern;
    } cases[] = {{0, 1}, {11, 12}, {PowerStone, 18}};
    TArcus& marker = form.DXSpriteEngine1.Add<TArcus>();
    TPVshot& preview = form.DXSpriteEngine1.Add<TPVshot>();
    for (const Case& c : cases) {
        form.Field.Hero.NextStone = c.nextStone;
        marker.MoveStep(1);
        preview.MoveStep(1);
        EXPECT_EQ(int(marker.PatternPos), c.pattern);
        EXPECT_EQ(int(preview.PatternPos), c.pattern);
    }
}

TEST_F(Playfield, PreviewBlinksSixteenStepsOnSixteenOff) {
    TPVshot& preview = form.DXSpriteEngine1.Add<TPVshot>();
    form.GameState = gsStageClear;  // it blinks whatever the screen
    // Visibility flips every 16 steps, on steps 16, 32 and 48 of the 48.
    std::vector<int> toggles;
    bool was = preview.Visible;
    for (int step = 1; step <= 48; ++step) {
        preview.MoveStep(1);
        if (preview.Visible != was) toggles.push_back(step);
        was = preview.Visible;
    }
    EXPECT_EQ(toggles, (std::vector<int>{16, 32, 48}));
}

}  // namespace
