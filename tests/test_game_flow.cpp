// SPDX-License-Identifier: GPL-3.0-or-later
// The game's loop between levels: logo, title, typing, stage clear, game over and the hall of
// fame with its store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "effects/Text.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace {

// Each test builds its own game on the headless platform, so no state from the store, sound log or
// window carries between tests or cases.
struct Game {
    Game() : machine(GORBIN_DATA_DIR) {
        // A fixed random seed keeps ticks that draw random numbers repeatable from run to run.
        machine.Machine.RandomSeed = 11;
        // Showing the form starts the game on the logo and loads the hall of fame from the store,
        // or writes the defaults when none is kept.
        form.FormShow();
    }
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};

    std::string StoredHallText() {
        // Yields an empty string when nothing is stored under the hall key, so a comparison fails
        // instead of throwing.
        return machine.Store.ReadString(Scoreboard::HallKey, Scoreboard::HallValue).value_or("");
    }
    void Tick(int n = 1) {
        // Every tick is handed a lag of 16.
        for (int i = 0; i < n; ++i) form.FrameTick(16);
    }
};

std::string Unscrambled(std::string text) {
    // The scrambling byte is the game's own secret; recover it from a known first character.
    const std::uint8_t key = std::uint8_t(text[0]) ^ '*';
    // Every character but the last is XORed back with the key; the final character stays
    // scrambled, and the damage cases below keep it as the table's check.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) text[i] = char(std::uint8_t(text[i]) ^ key);
    return text;
}

// The table a fresh game starts with, highest first; row 9 holds the lowest score a new entry can
// tie.
const std::vector<int> kDefaultScores{150, 140, 130, 120, 110, 100, 90, 80, 70, 60};

}  // namespace

TEST(HallOfFame, RanksAndSettlesNewEntriesBelowEqualScores) {
    Game g;
    ASSERT_EQ(std::vector<int>(g.form.Scores.HallScores, g.form.Scores.HallScores + 10), kDefaultScores);
    // A score equal to a row ranks at that row, so 150 ranks 0 and 60 ranks 9, while 59 is below
    // the table and gets -1.
    const std::pair<int, int> ranks[] = {{1000, 0}, {150, 0}, {149, 1}, {60, 9}, {59, -1}, {0, -1}};
    for (auto [score, rank] : ranks) EXPECT_EQ(g.form.Scores.HallRank(score), rank) << score;

    g.form.Scores.HallNames[9] = "NEW";
    g.form.Scores.HallScores[9] = 120;
    // The new 120 in row 9 moves up past 110 but stops below the 120 already in row 3; rows 4 to 8
    // shift down one, so the old 60 drops out and row 9 ends as 70.
    g.form.Scores.HallSettle();
    EXPECT_EQ(g.form.Scores.HallScores[3], 120);
    EXPECT_EQ(g.form.Scores.HallNames[3], "tremsolt");
    EXPECT_EQ(g.form.Scores.HallScores[4], 120);
    EXPECT_EQ(g.form.Scores.HallNames[4], "NEW");
    EXPECT_EQ(g.form.Scores.HallScores[9], 70);
}

TEST(HallOfFame, StoreKeepsTheTableWithItsCheckAndFallsBackOnDamage) {
    Game g;
    const std::string stored = g.StoredHallText();
    // Ten rows of 15 characters, an 8-character name then a 7-digit score, plus one check
    // character make 151.
    ASSERT_EQ(stored.size(), 151u);
    EXPECT_EQ(Unscrambled(stored).substr(0, 15), "*kalvex*0000150");

    // A long name and a score beyond the layout come back cut to 8 and capped.
    g.form.Scores.HallNames[0] = "ABCDEFGHIJKL";
    g.form.Scores.HallScores[0] = 123456789;
    g.form.Scores.SaveHallOfFame();
    Game reloaded;
    // The reloaded game reads the store the first game saved, so the names and scores below come
    // from the layout alone.
    reloaded.machine.Store = g.machine.Store;
    reloaded.form.Scores.LoadHallOfFame();
    EXPECT_EQ(reloaded.form.Scores.HallNames[0], "ABCDEFGH");
    // Seven digits hold at most 9999999, so 123456789 is capped to that.
    EXPECT_EQ(reloaded.form.Scores.HallScores[0], 9999999);
    EXPECT_EQ(reloaded.form.Scores.HallNames[1], "tremsolt");

    struct Damage {
        const char* Why;
        std::string Text;
    };
    std::string flipped = stored;
    flipped[20] = char(flipped[20] ^ 1);  // changes the count of odd codes
    const Damage damages[] = {
        {"check fails", flipped},
        {"too short", stored.substr(0, 11)},
        {"rows missing", stored.substr(0, 40) + stored.back()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.Why);
        Game h;
        // A score no default row has, so falling back to the defaults shows in the comparison
        // below.
        h.form.Scores.HallScores[0] = 5;
        h.machine.Store.WriteString(Scoreboard::HallKey, Scoreboard::HallValue, d.Text);
        h.form.Scores.LoadHallOfFame();
        EXPECT_EQ(std::vector<int>(h.form.Scores.HallScores, h.form.Scores.HallScores + 10), kDefaultScores);
        // After damage, the store is rewritten with the default table, matching the text a fresh
        // game stored.
        EXPECT_EQ(h.StoredHallText(), stored);
    }
}

TEST(KeyEntry, TypedKeysFillTheBufferUpToTheScreensLimit) {
    struct Case {
        std::uint8_t Screen;
        std::string Start;
        std::vector<int> Keys;
        std::string Buffer;
        int Clicks;
    };
    const Case cases[] = {
        {gsLevelCode, "", {'A', 'B', 'C'}, "ABC", 3},
        {gsLevelCode, "AB", {'5', 16, 17}, "AB", 3},          // digits, Shift, Ctrl only click
        {gsLevelCode, "AB", {116, 91}, "AB", 0},               // above 90: not even a click
        {gsLevelCode, "", {8}, "", 1},                         // Backspace on nothing
        {gsLevelCode, "ABCDEFGHIJKL", {'M', 8, ' '}, "ABCDEFGHIJK ", 3},
        {gsEnterInitials, "ABCDEFGH", {'I'}, "ABCDEFGH", 1},
        {gsEnterInitials, "", {' ', ' '}, "  ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Buffer);
        Game g;
        if (c.Screen == gsLevelCode) g.form.CodeEntry.Enter();
        else g.form.Initials.Enter();
        g.form.LevelCode = c.Start;
        // Clears the sounds played so far so only those from the keys are counted.
        g.machine.Sound.Played.clear();
        for (int key : c.Keys) g.form.FormKeyDown(std::uint16_t(key));
        EXPECT_EQ(g.form.LevelCode, c.Buffer);
        EXPECT_EQ(std::count(g.machine.Sound.Played.begin(), g.machine.Sound.Played.end(), "click"), c.Clicks);
    }
}

TEST(KeyEntry, SlotsShowTheFirstTwelveCharactersAndTheCursorFollows) {
    Game g;
    g.form.LevelCode = "ABCDEFGHIJKLMNO";
    g.form.CodeEntry.Enter();
    // Each of the first slots shows the glyph at its own position in the buffer.
    EXPECT_EQ(g.form.LetterSlots[0]->Glyph, 0);
    EXPECT_EQ(g.form.LetterSlots[1]->Glyph, 1);
    EXPECT_EQ(g.form.LetterSlots[12]->Glyph, 12);
    g.form.FormKeyDown('X');  // full already
    // A buffer already longer than 12 takes no more keys, yet Backspace still shortens it.
    EXPECT_EQ(g.form.LevelCode.size(), 15u);
    g.form.FormKeyDown(8);
    EXPECT_EQ(g.form.LevelCode, "ABCDEFGHIJKLMN");
}

TEST(KeyEntry, EnterOnTheCodeScreenStartsTheLevelTheCodeNamesAndChecksTheCheat) {
    // The cheat phrase matches in either case and sets auto fire to 5; an empty code leaves it at
    // 0; neither names a level, so each starts at LevelNo 2.
    const std::pair<std::string, int> cases[] = {{"MOON BRIDGE", 5}, {"moon bridge", 5}, {"", 0}};
    for (const auto& [typed, autoFire] : cases) {
        Game g;
        g.form.CodeEntry.Enter();
        g.form.LevelCode = typed;
        g.form.FormKeyDown(13);
        EXPECT_EQ(g.form.Field.Hero.AutoFire, autoFire);
        EXPECT_EQ(g.form.GameState, gsPlaying);
        EXPECT_EQ(g.form.Field.LevelNo, 2u);
        EXPECT_FALSE(g.form.KeyPreview);
        EXPECT_EQ(g.form.DXDraw1.Surface.Height(), 323);
    }
    Game g;
    const std::string code = g.form.CodeForLevel(3);
    g.form.CodeEntry.Enter();
    g.form.LevelCode = code;
    g.form.FormKeyDown(13);
    // A code from CodeForLevel(3) starts LevelNo 6 instead of the default 2.
    EXPECT_EQ(g.form.Field.LevelNo, 6u);
}

TEST(KeyEntry, EnterOnTheInitialsScreenPutsTheNameIntoTheHallOfFame) {
    Game g;
    g.form.LevelCode = "LASTCODE";
    g.form.Scores.Score = 135;
    g.form.Initials.Enter();
    // Entering the initials screen clears the buffer for the name; the level code comes back once
    // the name is in the hall.
    EXPECT_EQ(g.form.LevelCode, "");
    for (int key : {'Z', 'O', 'E'}) g.form.FormKeyDown(std::uint16_t(key));
    g.form.FormKeyDown(13);
    EXPECT_EQ(g.form.GameState, gsHallOfFame);
    EXPECT_EQ(g.form.Scores.HallScores[2], 135);
    EXPECT_EQ(g.form.Scores.HallNames[2], "ZOE     ");  // padded when the table was drawn
    EXPECT_EQ(g.form.LevelCode, "LASTCODE");
    // Row 2 starts at character 30 of the stored text, as each row takes 15.
    EXPECT_EQ(Unscrambled(g.StoredHallText()).substr(30, 15), "ZOE     0000135");
}

// FullScreen ends the screen for the title; a name being typed goes into the hall first, as
// Enter would put it there.
TEST(KeyEntry, FullScreenOnTheInitialsScreenKeepsTheNameTypedSoFar) {
    Game g;
    g.form.LevelCode = "LASTCODE";
    g.form.Scores.Score = 135;
    g.form.Initials.Enter();
    for (int key : {'Z', 'O'}) g.form.FormKeyDown(std::uint16_t(key));
    g.form.FullScreen1Click();
    EXPECT_TRUE(g.form.DXDraw1.Has(doFullScreen));
    EXPECT_EQ(g.form.GameState, gsTitle);
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_EQ(g.form.Scores.HallScores[2], 135);
    // The two letters typed are padded to the 8-character name width.
    EXPECT_EQ(g.form.Scores.HallNames[2], "ZO      ");
    EXPECT_EQ(g.form.LevelCode, "LASTCODE");
    EXPECT_EQ(Unscrambled(g.StoredHallText()).substr(30, 15), "ZO      0000135");

    // Anywhere else FullScreen leaves the hall alone.
    const std::string stored = g.StoredHallText();
    // A score of 1000 would take row 0 if it reached the hall, so an unchanged row 0 shows
    // FullScreen added nothing.
    g.form.Scores.Score = 1000;
    g.form.FullScreen1Click();
    EXPECT_EQ(g.form.Scores.HallScores[0], 150);
    EXPECT_EQ(g.StoredHallText(), stored);
}

TEST(StageClear, TallyPaysOutTheTimeAndShowsTheNextCode) {
    Game g;
    g.form.StartGameAt(0);
    g.form.Field.TimeLeft = 5;
    g.form.Scores.Score = 0;
    g.form.StageClear.Enter();
    EXPECT_EQ(g.form.GameState, gsStageClear);
    EXPECT_EQ(g.form.LevelCode, g.form.CodeForLevel(2));
    int steps = 0;
    // The step limit ends the loop should the tally never take the time below zero.
    while (g.form.Field.TimeLeft >= 0 && steps < 1000) {
        g.form.StageClear.Tick();
        ++steps;
    }
    // Twenty-one ticks pass before the tally, then six more for each of the five seconds of time
    // left.
    EXPECT_EQ(steps, 21 + 5 * 6);
    // Time runs from 5 through 0 to -1, six payouts of 100 each.
    EXPECT_EQ(g.form.Scores.Score, 600);
    EXPECT_EQ(g.form.Field.TimeLeft, -1);

    // Button 1 after the tally starts the next level.
    g.form.DXInput1.PhysicalDown(InputBit::Button1);
    g.form.DXInput1.Poll();
    // Button 1 is read only on the tick after the tally, and it starts the level after the one
    // just cleared.
    g.form.StageClear.Tick();
    EXPECT_EQ(g.form.GameState, gsPlaying);
    EXPECT_EQ(g.form.Field.LevelNo, 4u);
    EXPECT_TRUE(g.form.Field.Hero.PlayerReset);
}

TEST(StageClear, TextsShowTheTimeAsTheTallyGoesOn) {
    struct Case {
        int Time;
        std::string Entry, FirstStep;
    };
    const Case cases[] = {{12, "12", "12"}, {7, "7", "07"}};
    for (const Case& c : cases) {
        Game g;
        g.form.StartGameAt(0);
        g.form.Field.TimeLeft = c.Time;
        g.form.StageClear.Enter();
        const PictureRef fortext = g.form.FeatureList.Find("fortext");
        const Bitmap entry = fortext->Picture;
        // Twenty-one ticks, as many as pass before the tally, bring the text to its first step.
        for (int i = 0; i <= 20; ++i) g.form.StageClear.Tick();
        const Bitmap firstStep = fortext->Picture;

        // Rendering expected text on a scratch sprite replaces the shared fortext picture, so each
        // check compares what that text draws with what the screen showed.
        auto& scratch = g.form.DXSpriteEngine1.Add<tstringsprite>();
        scratch.SetText("++stage clear!++ time bonus++  " + c.Entry + " x 100");
        EXPECT_EQ(fortext->Picture, entry) << c.Time;
        // At the first step the time is padded to two digits, so 7 shows as 07 while 12 stays as
        // it was.
        scratch.SetText("stage clear!++ time bonus++  " + c.FirstStep + " x 100+++  password+" +
                        g.form.StageClear.StagePassword);
        EXPECT_EQ(fortext->Picture, firstStep) << c.Time;
    }
}

TEST(Title, ZoomsInOverThirtyTicksAndHandsOverToTheHallOfFameAt500) {
    Game g;
    g.form.ResetToTitle();
    g.Tick();
    // The title zoom starts from the logo's last size, 37 by 24, and adds 10 to each side every
    // tick.
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 47);
    EXPECT_EQ(g.form.DXDraw1.Surface.Height(), 34);
    g.Tick(29);
    // After 30 ticks: 37 + 300 = 337 and 24 + 300 = 324.
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 337);
    EXPECT_EQ(g.form.DXDraw1.Surface.Height(), 324);
    EXPECT_EQ(std::count(g.machine.Sound.Played.begin(), g.machine.Sound.Played.end(), "introFX"), 1);
    g.Tick(469);
    EXPECT_EQ(g.form.GameState, gsTitle);
    // Ticks 1 + 29 + 469 make 499 on the title; the 500th hands over to the hall of fame.
    g.Tick();
    EXPECT_EQ(g.form.GameState, gsHallOfFame);
}

TEST(Title, ButtonOneCountsOnlyOnceTheZoomIsComplete) {
    Game g;
    g.form.ResetToTitle();
    g.form.DXInput1.PhysicalDown(InputBit::Button1);
    g.Tick(29);
    EXPECT_EQ(g.form.GameState, gsTitle);
    // Button 1 was held from the start but counts only on the thirtieth tick, when the zoom is
    // complete.
    g.Tick();
    EXPECT_EQ(g.form.GameState, gsLevelCode);
    EXPECT_TRUE(g.form.KeyPreview);
}

TEST(LogoIntro, TakesTwentyWaitingAndAHundredAndTwentyEightZoomTicks) {
    Game g;
    g.Tick(20);
    // The first 20 ticks only wait and play the logo's sound, with no zoom yet.
    EXPECT_EQ(g.machine.Sound.Played, (std::vector<std::string>{"ZephFX"}));
    g.Tick();
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 356);
    g.Tick(126);
    EXPECT_EQ(g.form.GameState, gsLogoIntro);
    // Tick 148, that is 20 waiting and 128 zoom ticks, ends the logo and sets up the title's
    // starting surface.
    g.Tick();
    EXPECT_EQ(g.form.GameState, gsTitle);
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 37);
    EXPECT_EQ(g.form.DXDraw1.Surface.Height(), 24);
    EXPECT_EQ(g.machine.Window.ClientWidth(), 336);
    EXPECT_EQ(g.machine.Window.ClientHeight(), 320);
    EXPECT_TRUE(g.form.DXDraw1.Has(doCenter));
    EXPECT_FALSE(g.form.DXDraw1.Has(doStretch));
    g.Tick();
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 47);
}

TEST(GameOver, FadesFromWhiteToTheGreyFrameThenWaitsForButtonOne) {
    Game g;
    g.form.StartGameAt(0);
    g.Tick(3);
    g.form.Scores.Score = 10;  // below the whole table
    g.form.GameOver.Enter();
    Bitmap grey = g.form.DXDraw1.Surface;
    grey.Greyscale(256);
    std::vector<int> levels;
    for (int i = 0; i < 9; ++i) {
        g.Tick();
        // The low byte of the corner pixel follows the fade.
        levels.push_back(int(g.form.DXDraw1.Surface.Pixel(0, 0) & 0xFF));
    }
    // The fade starts at 250 and drops by 25 a tick.
    EXPECT_EQ(levels, (std::vector<int>{250, 225, 200, 175, 150, 125, 100, 75, 50}));
    g.form.DXInput1.PhysicalDown(InputBit::Button1);
    g.Tick();  // the last fade tick shows the grey frame
    EXPECT_EQ(g.form.GameState, gsGameOver);
    // The tenth tick shows the greyscale copy of the frame taken when game over began.
    EXPECT_EQ(g.form.DXDraw1.Surface.Pixel(128, 200), grey.Pixel(128, 200));
    g.Tick();
    // A score below the whole table skips the initials screen, and the score is reset for the next
    // game.
    EXPECT_EQ(g.form.GameState, gsTitle);
    EXPECT_EQ(g.form.Scores.Score, 0);
}

TEST(GameOver, AScoreEqualToTheLastRowAsksForInitials) {
    Game g;
    g.form.StartGameAt(0);
    g.form.Scores.Score = 60;
    g.form.LevelCode = "SOMECODE";
    g.form.GameOver.Enter();
    g.form.DXInput1.PhysicalDown(InputBit::Button1);
    // Ten fade ticks then one with Button 1 held; a score tying row 9 ranks, so the initials
    // screen opens and keeps the level code to restore later.
    g.Tick(11);
    EXPECT_EQ(g.form.GameState, gsEnterInitials);
    EXPECT_EQ(g.form.Initials.SavedCode, "SOMECODE");
}

TEST(HallOfFameScreen, FireworksEveryFourthTickAndButtonOneReturnsToTheTitle) {
    Game g;
    g.form.HallOfFame.Enter();
    EXPECT_EQ(g.form.GameState, gsHallOfFame);
    const int before = g.form.DXSpriteEngine1.Count();
    g.Tick(3);
    // Within three ticks one firework adds 8 sprites to the engine.
    EXPECT_EQ(g.form.DXSpriteEngine1.Count(), before + 8);
    g.form.DXInput1.PhysicalDown(InputBit::Button1);
    g.Tick(2);
    EXPECT_EQ(g.form.GameState, gsTitle);
}
