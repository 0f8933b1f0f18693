// SPDX-License-Identifier: GPL-3.0-or-later
// Settings kept between runs, the menu commands, pause, credits and the ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "screens/Pause.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Every setting these tests plant or check sits under this one key, so a planted value only
// reaches the form if its name is written here exactly as the form reads it.
const std::string kSettings = "Software\\Zephsoft\\Gorbin\\Settings";

// One running game on the headless platform, optionally started from a copy of an earlier game's
// store, so a test can close one game and start the next from what it saved.
struct Game {
    // The seed and the planted store are set before FormShow so that start-up reads those settings
    // and the random sequence is the same on every run.
    explicit Game(const MemoryStore* store = nullptr) : machine(GORBIN_DATA_DIR) {
        machine.Machine.RandomSeed = 3;
        if (store) machine.Store = *store;
        form.FormShow();
    }
    // Declared before form on purpose: members are built in declaration order, and form's
    // initializer takes machine.Machine, which must already exist.
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};

    // Calls FrameTick only while the timer is enabled, as the real timer would, so a paused or
    // box-blocked game can be ticked many times and must come out unchanged.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            if (form.DXTimer1.Enabled) form.FrameTick(16);
    }
    // Looks the item up by its component name, not its caption; a name with no item is
    // dereferenced as it stands.
    bool Checked(const char* name) { return form.MainMenu1.ByName(name)->Checked; }
    // Counts only live sprites of exactly this class; a sprite that has been killed but is still
    // in the engine is left out, which the pause test uses to tell killed from removed.
    int Count(const char* className) {
        int n = 0;
        for (int i = 0; i < form.DXSpriteEngine1.Count(); ++i)
            if (std::string(form.DXSpriteEngine1.At(i).ClassName()) == className &&
                !form.DXSpriteEngine1.At(i).Dead())
                ++n;
        return n;
    }
};

using test_files::WorkingFolder;

}  // namespace

// A store with nothing in it gives a run count of 2 after the first start; closing and starting
// again from that store gives 3, so each start adds one.
TEST(Settings, FirstStartCreatesDefaultsAndEveryStartCounts) {
    Game first;
    EXPECT_EQ(first.form.RunCount, 2);
    EXPECT_FALSE(first.form.FullScreen);
    EXPECT_FALSE(first.form.StretchSurface);
    EXPECT_TRUE(first.form.WaitVBlank);
    EXPECT_TRUE(first.form.SoundOn);
    EXPECT_EQ(first.form.HighFx, 1);
    EXPECT_EQ(first.form.LevelCode, "");
    EXPECT_EQ(first.machine.Store.ReadString(kSettings, "View"), "Med");

    // FormCloseQuery writes the changed code and the low effects choice to the store, and the
    // second game is started from that store.
    first.form.LevelCode = "JELLY BEAN";
    first.form.low1Click();
    first.form.FormCloseQuery();
    Game second(&first.machine.Store);
    EXPECT_EQ(second.form.RunCount, 3);
    EXPECT_EQ(second.form.LevelCode, "JELLY BEAN");
    EXPECT_EQ(second.form.HighFx, 0);
    EXPECT_TRUE(second.Checked("low1"));
    EXPECT_FALSE(second.Checked("High1"));

    // Edits a copy so that second's own store is left as it was; each bad value must fall back on
    // its own without stopping start-up.
    MemoryStore edited = second.machine.Store;
    edited.WriteString(kSettings, "Prippssfatklassiisverige", "lots");  // not a number
    edited.WriteString(kSettings, "soundfx", "off");                    // wrong type: default, on
    // The run count text is not a number and goes back to 1; a sound value written as text instead
    // of an integer gives the default, which is on.
    Game third(&edited);
    EXPECT_EQ(third.form.RunCount, 1);
    EXPECT_TRUE(third.form.SoundOn);
}

// With soundfx planted as 0 the output is never started; the menu command both starts it and saves
// 1 at once, without waiting for close.
TEST(Settings, SoundOffKeepsTheOutputFinalisedAndUnchecksPlaySound) {
    MemoryStore store;
    store.WriteInteger(kSettings, "soundfx", 0);
    Game g(&store);
    EXPECT_FALSE(g.form.SoundOn);
    EXPECT_FALSE(g.Checked("Standard1"));
    EXPECT_FALSE(g.machine.Sound.Initialized());
    g.form.Standard1Click();
    EXPECT_TRUE(g.machine.Sound.Initialized());
    EXPECT_TRUE(g.Checked("Standard1"));
    EXPECT_EQ(g.machine.Store.ReadInteger(kSettings, "soundfx"), 1);
}

// Bindings are saved as comma-separated names, one value per action, for keys and pad alike; an
// action with no keys is saved as empty text.
TEST(Settings, BindingsAreKeptAsTextAndReadBackTheSame) {
    Game first;
    // A new player has the game's own tables, written out at the first save.
    EXPECT_EQ(first.form.Controls, Bindings::Defaults());
    first.form.FormCloseQuery();
    EXPECT_EQ(first.machine.Store.ReadString(kSettings, "KeysButton2"), "KeyX,Enter,NumpadEnter");
    EXPECT_EQ(first.machine.Store.ReadString(kSettings, "PadLeft"), "dpleft,leftx-");
    EXPECT_EQ(first.machine.Store.ReadString(kSettings, "KeysPause"), "");
    EXPECT_EQ(first.machine.Store.ReadString(kSettings, "PadPause"), "start");

    MemoryStore edited = first.machine.Store;
    edited.WriteString(kSettings, "KeysLeft", "KeyA, Semicolon");
    edited.WriteString(kSettings, "KeysButton1", "");
    edited.WriteString(kSettings, "KeysPause", "KeyP");
    edited.WriteString(kSettings, "PadButton1", "rightshoulder,righttrigger");
    Game second(&edited);
    // Valid edits must load without any warning box.
    EXPECT_TRUE(second.machine.Boxes.Shown.empty());
    const Bindings& b = second.form.Controls;
    EXPECT_EQ(b.KeysOf(Action::Left), (std::vector<std::string>{"KeyA", "Semicolon"}));
    EXPECT_TRUE(b.KeysOf(Action::Button1).empty());
    EXPECT_EQ(b.BitOfKey("KeyP"), InputBit::Button9);
    // F2 pauses even though KeysPause now holds only KeyP.
    EXPECT_EQ(b.BitOfKey("F2"), InputBit::Button9);  // F2 pauses whatever the bindings
    EXPECT_EQ(b.BitOfKey("KeyZ"), std::nullopt);
    EXPECT_EQ(b.PadOf(Action::Button1), (std::vector<std::string>{"rightshoulder", "righttrigger"}));
    // Actions with no planted value keep their default tables.
    EXPECT_EQ(b.KeysOf(Action::Right), Bindings::Defaults().KeysOf(Action::Right));
    // Saving and loading again must give back the same bindings, so the text form loses nothing.
    second.form.FormCloseQuery();
    Game third(&second.machine.Store);
    EXPECT_EQ(third.form.Controls, b);
    EXPECT_EQ(third.machine.Store.ReadString(kSettings, "KeysLeft"), "KeyA,Semicolon");
}

// Each case plants one bad value next to a good KeysRight. Only the bad action falls back to its
// default, the good one is kept, and exactly one box names the bad value.
TEST(Settings, AnUnreadableBindingTakesItsActionsDefaultAndIsNamedInTheWarning) {
    struct Case {
        // The name of the setting, which also appears in the warning text.
        const char* Value;
        // The text planted under that name.
        const char* Text;
    };
    const Case cases[] = {
        {"KeysLeft", "KeyA,NoSuchKey"},           // a name no key has
        {"KeysUp", "KeyQ,KeyW,KeyE,KeyR"},        // more than three
        {"KeysDown", "KeyS,KeyS"},                // twice
        {"KeysButton1", "Escape"},                // the window's own
        {"KeysButton2", "F12"},
        {"PadRight", "dpright,leftx-,lefty+"},    // more than two
        {"PadButton2", "b,,x"},                   // an empty name
        {"PadUp", "lefty"},                       // a stick without its direction
        {"KeysPause", "keyp"},                    // names are written as the web writes them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        MemoryStore store;
        store.WriteString(kSettings, "KeysRight", "KeyD");
        store.WriteString(kSettings, c.Value, c.Text);
        Game g(&store);
        EXPECT_EQ(g.form.Controls.KeysOf(Action::Right), (std::vector<std::string>{"KeyD"}));
        Bindings expected = Bindings::Defaults();
        expected.KeysOf(Action::Right) = {"KeyD"};
        EXPECT_EQ(g.form.Controls, expected);
        ASSERT_EQ(g.machine.Boxes.Shown.size(), 1u);
        // The name must follow "defaults:" and a CRLF, and be closed by a full stop.
        EXPECT_NE(g.machine.Boxes.Shown[0].find(std::string("defaults:\r\n") + c.Value + "."), std::string::npos)
            << g.machine.Boxes.Shown[0];
    }
}

// Each snapshot takes the lowest free number from 1 upward, not one past the highest.
TEST(Snapshots, NumberFromOneAndTakeTheFirstFreeNumber) {
    WorkingFolder cwd;
    Game g;
    g.form.SaveSnapshot1Click();
    g.form.SaveSnapshot1Click();
    EXPECT_TRUE(fs::exists("snapshots/Gorbin1.bmp"));
    EXPECT_TRUE(fs::exists("snapshots/Gorbin2.bmp"));
    // A 54-byte BMP header followed by the pixel data.
    EXPECT_EQ(fs::file_size("snapshots/Gorbin1.bmp"), 54u + 256 * 3 * 256);
    // Freeing number 1 makes the next save reuse it rather than go on to 3.
    fs::remove("snapshots/Gorbin1.bmp");
    g.form.SaveSnapshot1Click();
    EXPECT_TRUE(fs::exists("snapshots/Gorbin1.bmp"));
    EXPECT_FALSE(fs::exists("snapshots/Gorbin3.bmp"));
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());
}

// A plain file named snapshots stands where the folder should be, so the folder cannot be made.
TEST(Snapshots, AFolderThatCannotBeMadeIsReportedAndTheGameGoesOn) {
    WorkingFolder cwd;
    std::ofstream("snapshots") << "a file in the folder's place";
    Game g;
    g.form.SaveSnapshot1Click();
    ASSERT_EQ(g.machine.Boxes.Shown.size(), 1u);
    EXPECT_NE(g.machine.Boxes.Shown[0].find("snapshots"), std::string::npos);
    // After the error box the timer must be running again.
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
}

// Turning stretch off centres the surface and fits the window around it; turning it on again
// restores stretching, and each click is saved at once.
TEST(MenuCommands, StretchOffDuringPlayFitsTheWindowToThePlaySurface) {
    Game g;
    g.form.StartGameAt(0);
    ASSERT_TRUE(g.form.DXDraw1.Has(doStretch));  // as the logo left it
    g.form.DoStretch2Click();
    EXPECT_FALSE(g.form.DXDraw1.Has(doStretch));
    EXPECT_TRUE(g.form.DXDraw1.Has(doCenter));
    EXPECT_FALSE(g.Checked("DoStretch2"));
    EXPECT_EQ(g.machine.Window.OuterWidth(), 264);
    EXPECT_EQ(g.machine.Window.OuterHeight(), 369);
    EXPECT_EQ(g.machine.Store.ReadInteger(kSettings, "Stretchsurface"), 0);
    g.form.DoStretch2Click();
    EXPECT_TRUE(g.form.DXDraw1.Has(doStretch));
    EXPECT_TRUE(g.Checked("DoStretch2"));
    EXPECT_EQ(g.machine.Store.ReadInteger(kSettings, "Stretchsurface"), 1);
}

// Full screen sets doWaitVBlank even while the option is off, and the check mark still shows the
// option rather than the display's state.
TEST(MenuCommands, FullScreenAlwaysWaitsForTheVerticalBlankWhateverTheCheckMark) {
    Game g;
    g.form.DoHsync1Click();  // waiting off
    EXPECT_FALSE(g.Checked("DoHsync1"));
    g.form.FullScreen1Click();
    EXPECT_TRUE(g.form.DXDraw1.Has(doFullScreen));
    EXPECT_TRUE(g.form.DXDraw1.Has(doWaitVBlank));
    EXPECT_FALSE(g.Checked("DoHsync1"));
    EXPECT_EQ(g.form.GameState, gsTitle);
    // In full screen this command clears doWaitVBlank, and the check mark stays off.
    g.form.DoHsync1Click();  // follows the option, so this turns waiting off
    EXPECT_FALSE(g.form.DXDraw1.Has(doWaitVBlank));
    EXPECT_FALSE(g.Checked("DoHsync1"));
    g.form.FullScreen1Click();
    EXPECT_FALSE(g.form.DXDraw1.Has(doFullScreen));
    EXPECT_FALSE(g.Checked("FullScreen1"));
}

TEST(MenuCommands, ClearHighscorelistAsksAndOnlyNoKeepsTheTable) {
    // Each case pairs the queued answer with whether the table should be cleared.
    const std::pair<MsgButton, bool> cases[] = {{MsgButton::No, false}, {MsgButton::Yes, true}};
    for (auto [answer, cleared] : cases) {
        Game g;
        g.form.Scores.HallScores[0] = 999;
        g.machine.Boxes.Answers.push_back(answer);
        g.form.ClearHighscores1Click();
        EXPECT_EQ(g.machine.Boxes.Shown.front(), "Really reset highscorelist?\r\n(you cannot undo this step)");
        // Clearing puts the first entry back to 150, and a second box follows; No shows only the
        // question.
        EXPECT_EQ(g.form.Scores.HallScores[0], cleared ? 150 : 999);
        EXPECT_EQ(g.machine.Boxes.Shown.size(), cleared ? 2u : 1u);
        // The timer runs again after the boxes whichever answer was given.
        EXPECT_TRUE(g.form.DXTimer1.Enabled);
    }
}

// No leaves play running. Yes goes to the title and zeroes the score but keeps the level code.
TEST(MenuCommands, ResetAsksThenShowsTheTitleWithScoreZeroAndKeepsTheCode) {
    Game g;
    g.form.StartGameAt(0);
    g.form.Scores.Score = 500;
    g.form.LevelCode = "KEEP ME";
    g.machine.Boxes.Answers.push_back(MsgButton::No);
    g.form.Reset1Click();
    EXPECT_EQ(g.form.GameState, gsPlaying);
    g.form.Reset1Click();  // no queued answer: Yes
    EXPECT_EQ(g.machine.Boxes.Shown.back(), "Quit the running game and reset to title-screen?");
    EXPECT_EQ(g.form.GameState, gsTitle);
    EXPECT_EQ(g.form.Scores.Score, 0);
    EXPECT_EQ(g.form.LevelCode, "KEEP ME");
}

// Pausing on the logo does nothing. In play after five ticks, Paused reads 5 and the timer stops.
TEST(Pause, FreezesPlayInGreyAndResumesWithTheBannerGoneTwoTicksLater) {
    Game g;
    g.form.Pause1Click();  // on the logo: nothing
    EXPECT_EQ(g.form.Paused, 0);
    g.form.StartGameAt(0);
    g.Tick(5);
    g.form.Pause1Click();
    EXPECT_EQ(g.form.Paused, 5);
    EXPECT_FALSE(g.form.DXTimer1.Enabled);
    EXPECT_TRUE(g.Checked("Pause1"));
    EXPECT_EQ(g.Count("tpausemess"), 1);
    // Grey is checked by comparing the top and bottom colour bytes of one pixel.
    const Colour c = g.form.DXDraw1.Surface.Pixel(30, 200);
    EXPECT_EQ((c >> 16) & 0xFF, c & 0xFF);  // grey
    // The pause sound plays once per pause.
    EXPECT_EQ(std::count(g.machine.Sound.Played.begin(), g.machine.Sound.Played.end(), "pause"), 1);

    g.form.Pause1Click();
    EXPECT_EQ(g.form.Paused, 0);
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_FALSE(g.Checked("Pause1"));
    // The first tick after resuming kills the banner, and the second removes it from the engine.
    g.Tick();
    EXPECT_EQ(g.Count("tpausemess"), 0);  // killed in its move step
    g.Tick();
    for (int i = 0; i < g.form.DXSpriteEngine1.Count(); ++i)
        EXPECT_STRNE(g.form.DXSpriteEngine1.At(i).ClassName(), "tpausemess");
}

// What a tick would change in play: the clock, the score and every sprite's place.
std::string PlayState(const TForm1& form) {
    // Two equal strings mean no tick changed the clock, the score, the enemy count, the state or
    // any sprite.
    std::string state =
        std::to_string(form.Field.TimeLeft) + " " + std::to_string(form.Field.ClockTicks) + " " +
        std::to_string(form.Scores.Score) + " " + std::to_string(form.Field.EnemyCount) + " " +
        std::to_string(int(form.GameState)) + "\n";
    const TSpriteEngine& engine = form.DXSpriteEngine1;
    for (int i = 0; i < engine.Count(); ++i) {
        const TSprite& s = engine.At(i);
        state += std::string(s.ClassName()) + " " + std::to_string(s.X) + " " + std::to_string(s.Y) +
                 (s.Dead() ? " dead\n" : "\n");
    }
    return state;
}

// Commands that stop the timer for a box, a window or a display change hand it back as they
// found it: a paused game stays paused behind the banner. Reset and FullScreen go to the
// title, which runs.
TEST(Pause, HoldsThroughEveryCommandThatStopsTheTimerForAWhile) {
    // Caption is the menu text to click, Answers are the queued box replies, and StaysPaused tells
    // whether the game must still be paused afterwards.
    struct Case {
        const char* Caption;
        std::vector<MsgButton> Answers;
        bool StaysPaused;
    };
    const Case cases[] = {
        {"Stretch Surface", {}, true},
        {"Wait vertical blank", {}, true},
        {"Export Highscorelist", {}, true},
        {"Clear Highscorelist", {MsgButton::No}, true},
        {"Clear Highscorelist", {MsgButton::Yes, MsgButton::OK}, true},
        {"Quit", {MsgButton::Cancel}, true},
        {"Reset", {MsgButton::Yes}, false},
        {"FullScreen", {}, false},
        {"Controls...", {}, true},
        {"Open Level Pack...", {MsgButton::No}, true},
        {"Open Level Pack...", {MsgButton::Yes}, true},  // and no folder chosen
        {"Built-in Levels", {}, true},                   // played already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        Game g;
        g.form.StartGameAt(0);
        // 200 ticks put the game well into play before pausing, so a resumed tick has something to
        // change.
        g.Tick(200);
        g.form.Pause1Click();
        const std::string paused = PlayState(g.form);
        g.machine.Boxes.Answers.assign(c.Answers.begin(), c.Answers.end());
        // The captions are the menu's own texts; an unknown caption fails the test here.
        ASSERT_TRUE(g.form.MainMenu1.Click(c.Caption));
        EXPECT_FALSE(g.form.Closed);
        EXPECT_EQ(g.form.DXTimer1.Enabled, !c.StaysPaused);
        if (!c.StaysPaused) {
            EXPECT_EQ(g.form.GameState, gsTitle);
            continue;
        }
        // 600 ticks with the timer off must leave everything as it was, with the banner still up.
        g.Tick(600);
        EXPECT_EQ(PlayState(g.form), paused);
        EXPECT_EQ(g.Count("tpausemess"), 1);
        // The next Pause command resumes as ever.
        g.form.Pause1Click();
        EXPECT_EQ(g.form.Paused, 0);
        // Two ticks after resuming must change something, which shows play truly goes on.
        g.Tick(2);
        EXPECT_NE(PlayState(g.form), paused);
    }
}

// With sound off, the logo still takes exactly 148 ticks: it holds through tick 147, and tick 148
// shows the title without playing any sound.
TEST(LogoIntro, SilentWithSoundOffButJustAsLong) {
    MemoryStore store;
    store.WriteInteger(kSettings, "soundfx", 0);
    Game g(&store);
    g.Tick(147);
    EXPECT_EQ(g.form.GameState, gsLogoIntro);
    g.Tick();
    EXPECT_EQ(g.form.GameState, gsTitle);
    EXPECT_TRUE(g.machine.Sound.Played.empty());
}

// Entering the hall of fame leads to credits by tick 1000. Credits last until tick 1500 in all, so
// 499 more ticks stay on credits and the next one returns to the title.
TEST(Credits, FollowTheHallOfFameAndEndAt1500) {
    Game g;
    g.form.HallOfFame.Enter();
    g.Tick(1000);
    EXPECT_EQ(g.form.GameState, gsCredits);
    EXPECT_EQ(g.form.ScreenTicks, 1000);
    EXPECT_TRUE(g.form.ImageList.Find("crd"));
    g.Tick(499);
    EXPECT_EQ(g.form.GameState, gsCredits);
    g.Tick();
    EXPECT_EQ(g.form.GameState, gsTitle);
}

TEST(Ending, BurstsFirstOnTick251AndThenEvery49th) {
    Game g;
    // Start level 240 lies past the last level, so the game goes straight to the ending.
    g.form.StartGameAt(240);  // past the last level
    EXPECT_EQ(g.form.GameState, gsEnding);
    std::vector<int> bursts;
    for (int tick = 1; tick <= 400; ++tick) {
        // A burst is counted on each tick that starts with the delay at zero. The expected ticks
        // 251, 300, 349 and 398 are 49 apart.
        const int before = g.form.Ending.BurstDelay;
        g.Tick();
        if (before == 0) bursts.push_back(tick);
    }
    EXPECT_EQ(bursts, (std::vector<int>{251, 300, 349, 398}));
    // With a score of 1 there is no table entry to make, so pressing Button1 leads to the title
    // within two ticks.
    g.form.Scores.Score = 1;  // below the whole table
    g.form.DXInput1.PhysicalDown(InputBit::Button1);
    g.Tick(2);
    EXPECT_EQ(g.form.GameState, gsTitle);
}
