// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, shutdown, set loading and the frame tick of the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace fs = std::filesystem;

namespace {

// A data folder holding copies of chosen set files from the built Data/.
class ScratchData {
public:
    // Builds a folder named by the gtest random seed and the current test's name, so each test
    // gets its own. With an empty list the folder exists but holds no set files.
    explicit ScratchData(const std::vector<std::string>& files) {
        dir_ = fs::temp_directory_path() /
               ("gorbin-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name by an earlier run. copy_file with default
        // options throws when the target already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Copies each named file from the built data folder under the same name. A name missing
        // there makes copy_file throw, which fails the test during construction.
        for (const std::string& f : files) fs::copy_file(fs::path(GORBIN_DATA_DIR) / f, dir_ / f);
    }
    // Removes the folder and all its files when the test scope ends, so a path taken from Path()
    // is only good until then.
    ~ScratchData() { fs::remove_all(dir_); }
    std::string Path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Member order matters: form is built after machine and takes a reference to machine.Machine.
struct Game {
    // Defaults to the built data folder. The fixed seed of 7 is set before any test calls
    // FormShow, so every run sees the same random choices.
    explicit Game(std::string dataDir = GORBIN_DATA_DIR) : machine(std::move(dataDir)) {
        machine.Machine.RandomSeed = 7;
    }
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};
};

// Writes what happens to it into a log the test owns.
class ProbeSprite : public TImageSprite {
public:
    // The log is held by reference, so it must outlive the sprite. Tests declare it before Game so
    // that the engine's freeing of sprites can still write to it.
    ProbeSprite(TSpriteEngine& engine, std::vector<std::string>& log, std::string name)
        : TImageSprite(engine), log_(log), name_(std::move(name)) {}
    // Each entry names the event and the sprite, such as "move a 40". The "free" entry shows the
    // moment the engine deletes the sprite.
    ~ProbeSprite() override { log_.push_back("free " + name_); }
    void MoveStep(int lag) override { log_.push_back("move " + name_ + " " + std::to_string(lag)); }
    // Draw is const yet can append, because log_ is a reference and not part of the sprite's own
    // state.
    void Draw(Bitmap&, int, int) const override { log_.push_back("draw " + name_); }
    const char* ClassName() const override { return "ProbeSprite"; }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Only the message's start: tests append the missing file's path and the closing text themselves.
const std::string kGfxMissing = "File not found error...\r\nA required gfx ressource could not be loaded.\r\n(";
// The sound message names no file, so it is compared whole.
const std::string kSoundMissing =
    "File not found error...\r\nA required ressource could not be loaded.\r\nPlease reinstall this game.";

}  // namespace

TEST(StartUp, FirstShowSetsUpTheLogoIntroAndLaterShowsDoNothing) {
    Game g;
    g.form.FormShow();
    EXPECT_EQ(g.form.GameState, gsLogoIntro);
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 256);
    EXPECT_EQ(g.form.DXDraw1.Surface.Height(), 256);
    EXPECT_EQ(g.form.DXDraw1.OptionNames(),
              (std::vector<std::string>{"doAllowReboot", "doWaitVBlank", "doStretch", "doHardware",
                                        "doSelectDriver"}));
    EXPECT_EQ(g.form.FrameExtraWidth, HeadlessWindow::FrameWidth);
    EXPECT_EQ(g.form.FrameExtraHeight, HeadlessWindow::FrameHeight);
    EXPECT_TRUE(g.form.ImageList.Find("zephlogo"));
    EXPECT_TRUE(g.form.DXWaveList1.Find("ZephFX"));
    EXPECT_EQ(g.form.FeatureList.Count(), 23);
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());

    // A second showing (after the mail window hid the main one) restarts nothing.
    g.form.GameState = gsTitle;
    // Emptying the list shows that the second show loads nothing again: the count stays 0.
    g.form.ImageList.Clear();
    g.form.FormShow();
    EXPECT_EQ(g.form.GameState, gsTitle);
    EXPECT_EQ(g.form.ImageList.Count(), 0);
}

TEST(StartUp, FullScreenSettingAddsFullScreenFromTheFirstFrame) {
    Game g;
    // The setting is written before FormShow, because start-up reads it from the store.
    g.machine.Store.WriteInteger("Software\\Zephsoft\\Gorbin\\Settings", "FullScreen", 1);
    g.form.FormShow();
    EXPECT_TRUE(g.form.DXDraw1.Has(doFullScreen));
}

TEST(StartUp, MissingStartSetsTellThePlayerAndCloseAfterStartUpFinishes) {
    // An empty data folder makes both start-up loads fail: two boxes come up, pictures first, then
    // sounds.
    ScratchData data({});
    Game g(data.Path());
    g.form.FormShow();
    ASSERT_EQ(g.machine.Boxes.Shown.size(), 2u);
    EXPECT_EQ(g.machine.Boxes.Shown[0], kGfxMissing + (fs::path(data.Path()) / "Tessel.cn").string() +
                                            ")\r\nPlease reinstall this game.");
    EXPECT_EQ(g.machine.Boxes.Shown[1], kSoundMissing);
    // The close request is set, yet start-up still goes on to enable the timer and size the
    // surface.
    EXPECT_TRUE(g.machine.Window.CloseRequested);
    // Start-up still ran to its end.
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_EQ(g.form.DXDraw1.Surface.Width(), 256);
}

TEST(SetLoading, MissingSetLeavesTheLoadedCollectionAlone) {
    // Only the two start-up sets are copied, so kr0 and em are missing here.
    ScratchData data({"Tessel.cn", "Ts.cm"});
    Game g(data.Path());
    g.form.FormShow();
    ASSERT_FALSE(g.machine.Window.CloseRequested);
    // Counts taken after a good start-up, to show that the failed loads below change neither list.
    const int pictures = g.form.ImageList.Count(), waves = g.form.DXWaveList1.Count();

    EXPECT_FALSE(g.form.LoadPictureSet("kr0"));
    EXPECT_FALSE(g.form.LoadSoundSet("em"));
    EXPECT_EQ(g.machine.Boxes.Shown.at(0), kGfxMissing + (fs::path(data.Path()) / "kr0.cn").string() +
                                               ")\r\nPlease reinstall this game.");
    EXPECT_EQ(g.machine.Boxes.Shown.at(1), kSoundMissing);
    // A failed load after start-up also asks the window to close.
    EXPECT_TRUE(g.machine.Window.CloseRequested);
    EXPECT_EQ(g.form.ImageList.Count(), pictures);
    EXPECT_TRUE(g.form.ImageList.Find("titlefx"));
    EXPECT_EQ(g.form.DXWaveList1.Count(), waves);
}

TEST(SetLoading, DamagedSetIsReportedAndClosesLikeAMissingOne) {
    ScratchData data({"Tessel.cn", "Ts.cm"});
    // Cuts the sound set to 40 bytes so that it exists but cannot be read. This gives one
    // "damaged" box instead of a "not found" one, and no waves are kept.
    fs::resize_file(fs::path(data.Path()) / "Ts.cm", 40);
    Game g(data.Path());
    g.form.FormShow();
    ASSERT_EQ(g.machine.Boxes.Shown.size(), 1u);
    EXPECT_TRUE(g.machine.Boxes.Shown[0].starts_with("File damaged error..."));
    EXPECT_TRUE(g.machine.Window.CloseRequested);
    EXPECT_EQ(g.form.DXWaveList1.Count(), 0);
}

TEST(SetLoading, LoadingASetReplacesTheCollection) {
    Game g;
    g.form.FormShow();
    // Loading kr0 replaces the start set: its picture STONES appears and zephlogo is gone.
    ASSERT_TRUE(g.form.LoadPictureSet("kr0"));
    EXPECT_TRUE(g.form.ImageList.Find("STONES"));
    EXPECT_FALSE(g.form.ImageList.Find("zephlogo"));
    const int count = g.form.ImageList.Count();
    // Loading the same set twice keeps the count the same, so the list is replaced rather than
    // appended to.
    ASSERT_TRUE(g.form.LoadPictureSet("kr0"));
    EXPECT_EQ(g.form.ImageList.Count(), count);
    ASSERT_TRUE(g.form.LoadSoundSet("em"));
    EXPECT_GE(g.form.DXWaveList1.Count(), 23);
}

TEST(Quit, CancelResumesAndYesClosesWithoutSprites) {
    std::vector<std::string> log;  // outlives the game, whose sprites write to it
    Game g;
    g.form.FormShow();
    g.form.DXSpriteEngine1.Add<ProbeSprite>(log, "a");

    // The queued Cancel answers the confirm box, so the timer stays on and the sprite survives.
    g.machine.Boxes.Answers.push_back(MsgButton::Cancel);
    g.form.Quit1Click();
    EXPECT_EQ(g.machine.Boxes.Shown.back(), "Quit Gorbin?");
    EXPECT_TRUE(g.form.DXTimer1.Enabled);
    EXPECT_FALSE(g.machine.Window.CloseRequested);
    EXPECT_EQ(g.form.DXSpriteEngine1.Count(), 1);

    g.form.Quit1Click();  // no queued answer: the first button, Yes
    EXPECT_FALSE(g.form.DXTimer1.Enabled);
    EXPECT_TRUE(g.machine.Window.CloseRequested);
    // Yes stops the timer, asks the window to close and frees the sprite; the log records that
    // exactly once.
    EXPECT_EQ(g.form.DXSpriteEngine1.Count(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"free a"}));
}

TEST(Quit, ClosingStopsTheTimerAndTheSound) {
    Game g;
    g.form.FormShow();
    // A true return lets the window close. On the way the form disables the timer, shuts the sound
    // down and marks itself closed.
    EXPECT_TRUE(g.form.FormCloseQuery());
    EXPECT_FALSE(g.form.DXTimer1.Enabled);
    EXPECT_FALSE(g.machine.Sound.Initialized());
    EXPECT_TRUE(g.form.Closed);
}

TEST(FrameTick, EngineStatesSweepThenMoveWithTheLagThenDrawThenPresentAndPoll) {
    // 4 and 10 are values no screen has: the engine alone runs.
    for (std::uint8_t state : std::initializer_list<std::uint8_t>{gsPlaying, gsStageClear,
                                                                  gsGameOver, gsLogoIntro, 4, 10}) {
        // Adds the state's number to any failure message from this pass.
        SCOPED_TRACE(int(state));
        std::vector<std::string> log;
        Game g;
        g.form.FormShow();
        g.form.GameState = state;
        g.form.GameOver.FadeLevel = 250;  // the game-over step only fades, leaving the sprites alone
        g.form.Field.EnemyCount = 1;   // and play goes on
        TSpriteEngine& engine = g.form.DXSpriteEngine1;
        // The killed sprite is freed at the start of the tick, before any move, so it is never
        // moved or drawn.
        engine.Add<ProbeSprite>(log, "dead").Kill();
        auto& live = engine.Add<ProbeSprite>(log, "live");
        live.X = live.Y = 10;  // on the surface, so it is drawn
        // Pressed before the tick; the check after the tick shows that the tick polls the device
        // into States.
        g.form.DXInput1.PhysicalDown(InputBit::Button1);
        const int presents = g.machine.Window.Presents;

        // For these states the lag of 40 goes straight to MoveStep. The expected log fixes the
        // order: sweep, then move, then draw, followed by one present.
        g.form.FrameTick(40);
        EXPECT_EQ(log, (std::vector<std::string>{"free dead", "move live 40", "draw live"}));
        EXPECT_EQ(g.machine.Window.Presents, presents + 1);
        EXPECT_TRUE(g.form.DXInput1.States().Has(InputBit::Button1));
    }
}

TEST(FrameTick, ScreensWithTheirOwnStepMoveAtTheirOwnCountNotTheLag) {
    for (std::uint8_t state : {gsTitle, gsEnding, gsCredits, gsLevelCode, gsEnterInitials, gsHallOfFame}) {
        SCOPED_TRACE(int(state));
        std::vector<std::string> log;
        Game g;
        g.form.FormShow();
        g.form.GameState = state;
        g.form.DXSpriteEngine1.Add<ProbeSprite>(log, "p");
        // These screens step the sprites themselves, so the lag of 40 never reaches MoveStep; at
        // most one "move p 8" appears.
        g.form.FrameTick(40);
        EXPECT_EQ(std::count(log.begin(), log.end(), "move p 40"), 0);
        EXPECT_LE(std::count(log.begin(), log.end(), "move p 8"), 1);
    }
}

TEST(FrameTick, LagBelowOneCountsAsOne) {
    std::vector<std::string> log;
    Game g;
    g.form.FormShow();
    g.form.GameState = gsPlaying;
    g.form.DXSpriteEngine1.Add<ProbeSprite>(log, "p");
    // A lag of 0 is raised to 1 before sprites move, so the first entry is "move p 1".
    g.form.FrameTick(0);
    EXPECT_EQ(log.front(), "move p 1");
}

TEST(Backdrop, ShowsEachOfThe32FramesForTwoTicksAndWraps) {
    Game g;
    g.form.FormShow();
    // An odd surface size checks that the backdrop stretches to any size, not only 256 by 256.
    g.form.DXDraw1.SetSurfaceSize(337, 324);
    std::vector<int> frames;
    // The frame advances on every second draw, so draw i shows frame (i / 2) mod 32. Draws 0 and 1
    // show frame 0, draw 2 shows frame 1, draw 63 shows frame 31, and draw 64 wraps to frame 0.
    for (int i = 0; i < 66; ++i) {
        frames.push_back(g.form.BackdropFrame);
        g.form.DrawBackdrop();
    }
    EXPECT_EQ(frames[0], 0);
    EXPECT_EQ(frames[1], 0);
    EXPECT_EQ(frames[2], 1);
    EXPECT_EQ(frames[63], 31);
    EXPECT_EQ(frames[64], 0);
    // The stretched frame covers the whole surface (the backdrop is opaque).
    const PictureRef titlefx = g.form.ImageList.Find("titlefx");
    ASSERT_TRUE(titlefx);
    Bitmap expected(337, 324);
    // Frame 0 of titlefx stretched over the full 337 by 324 rectangle. Since the backdrop covers
    // every pixel, the surface must equal this bitmap exactly.
    titlefx->StretchDraw(expected, {0, 0, 337, 324}, 0);
    // Goes back to frame 0 so the next draw matches the expected bitmap.
    g.form.BackdropFrame = 0;
    g.form.DrawBackdrop();
    EXPECT_EQ(g.form.DXDraw1.Surface, expected);
}

TEST(MainMenu, StartsWithTheMenuBarsChecksShortcutsAndDisabledPause) {
    // There is no FormShow here: the menu exists as soon as the form is constructed.
    Game g;
    MainMenu& menu = g.form.MainMenu1;
    ASSERT_EQ(menu.Menus.size(), 3u);
    EXPECT_EQ(menu.Menus[0].Caption, "Game");
    EXPECT_EQ(menu.Menus[1].Caption, "Options");
    EXPECT_EQ(menu.Menus[2].Caption, "Help");
    struct Expect {
        const char* Caption;
        const char* Shortcut;
        bool Checked, Enabled;
    };
    // Each item gives its caption, its shortcut text (empty for none), its checked state and its
    // enabled state. Among these, only Pause starts disabled.
    const Expect items[] = {
        {"Reset", "F12", false, true},          {"Save Snapshot", "Ctrl+A", false, true},
        {"Open Level Pack...", "", false, true}, {"Built-in Levels", "", true, true},
        {"Export Highscorelist", "", false, true}, {"Clear Highscorelist", "", false, true},
        {"Pause", "F2", false, false},          {"Quit", "Ctrl+Q", false, true},
        {"High Fx mode", "", true, true},       {"Low Fx mode", "", false, true},
        {"Stretch Surface", "", false, true},   {"Wait vertical blank", "", true, true},
        {"FullScreen", "", false, true},        {"Play sound", "", true, true},
        {"Contents", "", false, true},          {"Visit Zephsoft", "", false, true},
    };
    for (const Expect& e : items) {
        SCOPED_TRACE(e.Caption);
        // ByCaption gives null for an unknown caption; the ASSERT ends this pass before the
        // pointer is used.
        const MenuItem* item = menu.ByCaption(e.Caption);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Shortcut, e.Shortcut);
        EXPECT_EQ(item->Checked, e.Checked);
        EXPECT_EQ(item->Enabled, e.Enabled);
    }
}

// The dump is gathered from the parts the window owns: each field of the published order comes
// from exactly one part, so a field a part stops giving is caught here.
TEST(Dump, GivesEveryPublishedFieldOnceInOrder) {
    Game game;
    game.form.FormShow();
    std::vector<std::string> names;
    // Keeps only the names, in the order DumpGlobals returns them. Comparing with DumpOrder then
    // catches a field that is missing, doubled or out of place.
    for (const auto& field : game.form.DumpGlobals()) names.push_back(field.first);
    EXPECT_EQ(names, TForm1::DumpOrder());
}
