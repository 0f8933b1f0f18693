// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up and running a level: the record's values, the arc tables, the play screen's
// sprites and the level clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "data/LevelFile.h"
#include "effects/Text.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace fs = std::filesystem;

namespace {

// A data folder with the real sets and a level file made of the given records.
class LevelData {
public:
    // Names the folder after the running test so that no two tests share one, and removes whatever
    // a previous run left there. It copies the ".cn" files plus em.cm and Ts.cm from the real data
    // folder. It then writes stm.cm as the packed records, one after another in the order given.
    explicit LevelData(const std::vector<LevelRecord>& records) {
        dir_ = fs::temp_directory_path() /
               ("gorbin-levels-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(GORBIN_DATA_DIR))
            if (entry.path().extension() == ".cn" || entry.path().filename() == "em.cm" ||
                entry.path().filename() == "Ts.cm")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        // Binary mode keeps the packed bytes as they are, with no line-end translation.
        std::ofstream out(dir_ / "stm.cm", std::ios::binary);
        for (const LevelRecord& r : records) out << PackLevelRecord(r);
    }
    // Removes the whole folder, stm.cm and the copied sets included, when the test's data goes out
    // of scope.
    ~LevelData() { fs::remove_all(dir_); }
    std::string Path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Each value is narrowed to one byte, so only 0 to 255 survive unchanged; the cases below stay
// inside that range.
LevelRecord Level(int time, int power = 0, int theme = 1) {
    LevelRecord r;
    r.TimeLimit = std::uint8_t(time);
    r.PowerSetting = std::uint8_t(power);
    r.PictureSetNo = std::uint8_t(theme);
    r.PlacementText = "z\r\n";
    return r;
}

// The form is built from machine.Machine, so machine must be declared, and therefore constructed,
// before form. The seed is set in the body, after both members exist, so every game with the same
// data makes the same random choices.
struct Game {
    explicit Game(const std::string& dataDir) : machine(dataDir) { machine.Machine.RandomSeed = 5; }
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};
};

}  // namespace

// Spot checks across indices 0 to 128. The expected rows mirror each other: index 64 gives (64,
// 32), 96 gives (32, 64) and 128 returns to (0, 32), like 0.
TEST(ArcTables, MatchTheSampleRow) {
    HeadlessPlatform machine(GORBIN_DATA_DIR);
    TForm1 form(machine.Machine);
    form.Field.MakeArcTables();
    const int i[] = {0, 1, 3, 4, 8, 16, 28, 30, 32, 34, 40, 48, 56, 59, 61, 64, 96, 128};
    const int x[] = {0, 0, 0, 1, 2, 9, 26, 29, 32, 35, 44, 55, 62, 63, 64, 64, 32, 0};
    const int y[] = {32, 30, 27, 26, 20, 9, 1, 0, 0, 0, 2, 9, 20, 24, 27, 32, 64, 32};
    for (std::size_t k = 0; k < std::size(i); ++k) {
        EXPECT_EQ(form.Field.ArcX[i[k]], x[k]) << "ArcX[" << i[k] << "]";
        EXPECT_EQ(form.Field.ArcY[i[k]], y[k]) << "ArcY[" << i[k] << "]";
    }
}

TEST(SetUpLevel, PowerOddsFollowThePowerSetting) {
    // Pairs of power setting and expected odds. From 79 upward every setting, 255 included, gives
    // the same 2.
    const std::pair<int, int> cases[] = {{0, 10}, {10, 9}, {50, 5}, {79, 2}, {80, 2}, {100, 2}, {255, 2}};
    std::vector<LevelRecord> records;
    for (auto [power, odds] : cases) records.push_back(Level(60, power));
    LevelData data(records);
    Game g(data.Path());
    g.form.FormShow();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // Entering moves LevelNo on by two, and level 2k + 2 reads record k, as StartLevel shows
        // with level 2 taking record 0. Setting 2 * k therefore makes case k's record the one
        // loaded.
        g.form.Field.LevelNo = std::uint32_t(2 * k);
        g.form.Level.Enter();
        EXPECT_EQ(g.form.Field.PowerOdds, cases[k].second) << "power " << cases[k].first;
    }
}

TEST(SetUpLevel, FillsTheGridAndListsTheStoneKindsInOrderOfFirstAppearance) {
    LevelRecord twelve = Level(99);
    // k = 1..9 fills row 0, columns 0 to 8, with kinds 12 down to 4, and k = 10..12 puts 3, 2, 1
    // in row 1. Read in order, the first appearances are therefore 12, 11, ..., 1.
    for (int k = 1; k <= 12; ++k) twelve.Cells[(k - 1) / 9][(k - 1) % 9] = std::uint8_t(13 - k);
    twelve.Cells[5][9] = 7;   // column 9 holds a stone that is not looked at for the list
    LevelRecord hidden = Level(99);
    hidden.Cells[0][9] = 3;   // a kind only in column 9
    hidden.Cells[1][0] = 19;  // and a bonus stone
    LevelData data({twelve, hidden, Level(99)});
    Game g(data.Path());
    g.form.FormShow();
    g.form.Field.StoneGrid[4][0] = 6;   // row 0 keeps what earlier levels left
    g.form.Field.StoneGrid[3][11] = 5;  // row 11 is always emptied

    g.form.Level.Enter();
    EXPECT_EQ(g.form.Field.StoneKindCount, 12);
    // Twelve kinds are followed by a 0 in the thirteenth slot, which ends the list.
    EXPECT_EQ(std::vector<int>(g.form.Field.StoneKinds, g.form.Field.StoneKinds + 13),
              (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // Record cell [row][column] lands in StoneGrid[column][row + 1]. Cells[0][0] = 12 becomes
    // StoneGrid[0][1], and Cells[5][9] = 7 becomes StoneGrid[9][6].
    EXPECT_EQ(g.form.Field.StoneGrid[0][1], 12);
    EXPECT_EQ(g.form.Field.StoneGrid[9][6], 7);
    EXPECT_EQ(g.form.Field.StoneGrid[4][0], 6);
    EXPECT_EQ(g.form.Field.StoneGrid[3][11], 0);

    // The second record only has kind 3 in column 9 and stone 19, and the test expects neither of
    // them to be listed.
    g.form.Level.Enter();
    EXPECT_EQ(g.form.Field.StoneGrid[9][1], 3);
    EXPECT_EQ(g.form.Field.StoneGrid[0][2], 19);
    ASSERT_EQ(g.form.Field.StoneKindCount, 1);  // nothing listable: one random kind from 1 to 4
    EXPECT_GE(g.form.Field.StoneKinds[0], 1);
    EXPECT_LE(g.form.Field.StoneKinds[0], 4);
}

// The single record is level 2, with time 42 and picture set 3.
TEST(StartLevel, BuildsThePlayScreenOfTheNextLevel) {
    LevelData data({Level(42, 0, 3)});
    Game g(data.Path());
    g.form.FormShow();
    g.form.StartGameAt(0);
    EXPECT_EQ(g.form.GameState, gsPlaying);
    EXPECT_EQ(g.form.Field.LevelNo, 2u);
    EXPECT_EQ(g.form.Field.TimeLeft, 42);
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_TRUE(g.form.MainMenu1.ByName("Pause1")->Enabled);
    EXPECT_TRUE(g.form.ImageList.Find("stones"));
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 256);
    EXPECT_EQ(g.form.DXDraw1.Surface.Height(), 323);
    EXPECT_EQ(g.form.LevelTensDigit->Glyph, 35);
    EXPECT_EQ(g.form.LevelUnitsDigit->Glyph, 36);
    // The time digits show 42 as the glyphs 4 and 2.
    EXPECT_EQ(g.form.TimeTensDigit->Glyph, 4);
    EXPECT_EQ(g.form.TimeUnitsDigit->Glyph, 2);
    std::vector<std::string> classes;
    // Collects the class name of every sprite, in engine order, so the list also pins down the
    // order in which they are created.
    for (int i = 0; i < g.form.DXSpriteEngine1.Count(); ++i)
        classes.push_back(g.form.DXSpriteEngine1.At(i).ClassName());
    EXPECT_EQ(classes, (std::vector<std::string>{
                           "TLetter", "TLetter", "TLetter", "TLetter", "TLetter", "TLetter", "TLetter",
                           "TLetter", "TLetter", "TLetter", "TLetter", "tstonemap", "tmessage", "tsweat",
                           "tback", "TImageSprite", "TImageSprite", "TImageSprite", "TArcus", "TAngle",
                           "TPVshot", "TImageSprite", "tplayer", "tstringsprite2"}));
    // Starting the level plays exactly one sound.
    EXPECT_EQ(g.machine.Sound.Played, (std::vector<std::string>{"newlevel"}));
}

TEST(StartLevel, AfterTheLastLevelNoLevelIsSetUp) {
    // 120 identical records, so the last level is number 240, which reads record 119.
    LevelData data(std::vector<LevelRecord>(120, Level(42)));
    Game g(data.Path());
    g.form.FormShow();
    g.form.Field.LevelNo = 238;
    g.form.Level.Enter();
    EXPECT_EQ(g.form.Field.LevelNo, 240u);
    // Entering past the last record leaves LevelNo at 240, switches to gsEnding and shows no
    // message box.
    g.form.Level.Enter();
    EXPECT_EQ(g.form.Field.LevelNo, 240u);
    EXPECT_EQ(g.form.GameState, gsEnding);
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());
}

TEST(InGameTick, ClockRunsOutOnTheTickTheArithmeticSays) {
    struct Case {
        int Time, ClockTicks, Freeze;
    };
    const Case cases[] = {{1, 0, 0}, {3, 0, 0}, {2, 128, 0}, {2, 5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T " << c.Time << " c " << c.ClockTicks << " freeze " << c.Freeze);
        LevelData data({Level(c.Time)});
        Game g(data.Path());
        g.form.FormShow();
        g.form.HighFx = 0;
        g.form.Field.ClockTicks = c.ClockTicks;
        g.form.StartGameAt(0);
        g.form.Field.EnemyCount = 1;  // keeps the level from clearing
        g.form.Field.FreezeTime = c.Freeze;
        // Ticks until time runs out: the freeze ticks, then the clock's start value plus one, then
        // 129 more for each unit after the first. For example, T 2 with clock 128 gives 0 + 128 +
        // 1 + 129 = 258, and T 2 with clock 5 and freeze 30 gives 30 + 5 + 1 + 129 = 165.
        const int expected = c.Freeze + c.ClockTicks + 1 + 129 * (c.Time - 1);
        int tick = 0;
        // The 100000 cap ends the loop if the clock never runs out, and the count then fails the
        // comparison.
        while (!g.form.Field.GameOverPending && tick < 100000) {
            g.form.Level.Tick();
            ++tick;
        }
        EXPECT_EQ(tick, expected);
        EXPECT_EQ(g.form.Field.TimeLeft, 0);
        EXPECT_EQ(g.form.TimeUnitsDigit->Glyph, 0);
        EXPECT_EQ(g.form.TimeTensDigit->Glyph, 0);
        // A pending game over takes effect one tick later.
        g.form.Level.Tick();
        EXPECT_EQ(g.form.GameState, gsGameOver);
    }
}

TEST(InGameTick, HurryAtEachOfTheLastNineUnits) {
    LevelData data({Level(12)});
    Game g(data.Path());
    g.form.FormShow();
    g.form.HighFx = 0;
    g.form.StartGameAt(0);
    g.form.Field.EnemyCount = 1;
    g.machine.Sound.Played.clear();
    while (!g.form.Field.GameOverPending) g.form.Level.Tick();
    // A limit of 12 counts down through 9 to 1, and each of those nine units plays the hurry sound
    // once.
    EXPECT_EQ(std::count(g.machine.Sound.Played.begin(), g.machine.Sound.Played.end(), "hurry"), 9);
    EXPECT_TRUE(g.form.Field.Hurry);
}

TEST(InGameTick, NoEnemyLeftClearsTheStageAndAPendingGameOverComesFirst) {
    LevelData data({Level(30), Level(30)});
    Game g(data.Path());
    g.form.FormShow();
    g.form.StartGameAt(0);
    // Set before the first tick, so the check for a pending game over is seen to come before the
    // check for cleared enemies.
    g.form.Field.GameOverPending = true;
    g.form.Level.Tick();
    EXPECT_EQ(g.form.GameState, gsGameOver);
    EXPECT_FALSE(g.form.MainMenu1.ByName("Pause1")->Enabled);

    // No enemy count is forced this time, so the first tick finds none left and clears the stage.
    g.form.StartGameAt(0);
    g.form.Level.Tick();
    EXPECT_EQ(g.form.GameState, gsStageClear);
}
