// SPDX-License-Identifier: GPL-3.0-or-later
// Level packs in the game: the store key of each, their halls of fame and last codes kept
// apart, the Game menu's pack commands and the pack kept between runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "data/LevelSource.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "platform/ShippedFiles.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string kSettings = TForm1::SettingsKey;
const std::string kResetQuestion = "Quit the running game and reset to title-screen?";

using test_files::ShippedLevelsPack;

// One player's machine, on which games start one after the other, each reading what the
// ones before kept in the store.
struct Player {
    Player() { machine.Machine.RandomSeed = 5; }
    HeadlessPlatform machine{GORBIN_DATA_DIR};
    std::string packsFolder;

    // A game shown on this machine; `commandLinePack`, when given, is played for the run.
    std::unique_ptr<TForm1> Start(const std::string& commandLinePack = "") {
        auto game = std::make_unique<TForm1>(machine.Machine);
        game->PacksFolder = packsFolder;
        std::string error;
        if (!commandLinePack.empty()) {
            EXPECT_TRUE(LoadLevelPack(commandLinePack, game->Pack, error)) << error;
        }
        game->FormShow();
        return game;
    }
    std::string Setting() const { return machine.Store.ReadString(kSettings, TForm1::LevelPackValue).value_or("?"); }
};

bool Checked(TForm1& game, const char* name) { return game.MainMenu1.ByName(name)->Checked; }

void Tick(TForm1& game, int n) {
    for (int i = 0; i < n; ++i)
        if (game.DXTimer1.Enabled) game.FrameTick(16);
}

}  // namespace

// The key's name keeps only letters, digits, '-' and '_' of the folder's name, and a hash of
// the whole path that is the same on every machine (FNV-1a, 32 bits).
TEST(LevelPackKey, KeepsLettersDigitsDashAndUnderscoreAndHashesTheWholePath) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ann/packs/my pack", "mypack-f5174c44"},
        {"/home/ann/..", "pack-37d2300e"},
        {"/srv/a\\..\\Settings", "aSettings-e5b9a4b2"},
        {"/p/Größe", "Gre-8936a508"},
        {"/p/caf\xe9", "caf-bea6a846"},
        {"relative", "relative-fc82911d"},
    };
    const std::regex inPacksKey(R"(Software\\Zephsoft\\Gorbin\\Packs\\[A-Za-z0-9_-]+)");
    for (const auto& [dir, name] : cases) {
        EXPECT_EQ(LevelPackKeyName(dir), name) << dir;
        EXPECT_TRUE(std::regex_match(LevelPackKey(dir), inPacksKey)) << LevelPackKey(dir);
    }
    // A long name is cut short; the hash still tells folders apart.
    const std::string longName = LevelPackKeyName("/p/" + std::string(60, 'a'));
    EXPECT_EQ(longName.substr(0, 41), std::string(40, 'a') + "-");
    EXPECT_EQ(longName.size(), 49u);
}

TEST(LevelPackKey, PacksFolderFollowsXdgDataHome) {
    struct Case {
        const char* Xdg;
        const char* Home;
        const char* Folder;
    };
    const Case cases[] = {
        {"/data/ann", "/home/ann", "/data/ann/gorbin/packs"},
        {nullptr, "/home/ann", "/home/ann/.local/share/gorbin/packs"},
        {"relative/share", "/home/ann", "/home/ann/.local/share/gorbin/packs"},  // only a whole path counts
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UserPacksFolder(c.Xdg, c.Home), c.Folder) << (c.Xdg ? c.Xdg : "-");
}

// Each pack keeps its table and its last code under its own key: apart from the built-in
// levels' (which keep today's places) and from another folder of the same name.
TEST(LevelPack, HallOfFameAndLastCodeAreKeptApartPerFolder) {
    const test_files::Scratch scratch("gorbin-packs");
    const std::string one = ShippedLevelsPack(scratch.Dir() / "one" / "mypack", 2);
    const std::string two = ShippedLevelsPack(scratch.Dir() / "two" / "mypack", 2);
    ASSERT_NE(LevelPackKey(one), LevelPackKey(two));
    Player p;
    auto keep = [&](const std::string& pack, std::int32_t top, const std::string& code) {
        auto game = p.Start(pack);
        game->Scores.HallScores[0] = top;
        game->Scores.SaveHallOfFame();
        game->LevelCode = code;
        game->FormCloseQuery();
    };
    keep("", 5000, "MAIN");
    keep(one, 7000, "ONE");
    // What each finds at its next start.
    struct Case {
        std::string Pack;
        std::int32_t Top;
        std::string Code;
    };
    const Case cases[] = {{"", 5000, "MAIN"}, {one, 7000, "ONE"}, {two, 150, ""}};
    for (const Case& c : cases) {
        auto game = p.Start(c.Pack);
        EXPECT_EQ(game->Scores.HallScores[0], c.Top) << c.Pack;
        EXPECT_EQ(game->LevelCode, c.Code) << c.Pack;
    }
    // The built-in levels' values stay where stored files have them.
    EXPECT_EQ(p.machine.Store.ReadString(kSettings, "Lastpassword"), "MAIN");
    EXPECT_TRUE(p.machine.Store.ValueExists(Scoreboard::HallKey, Scoreboard::HallValue));
    EXPECT_EQ(p.machine.Store.ReadString(LevelPackKey(one), "Lastpassword"), "ONE");

    // Clear Highscorelist clears the table of the levels played, and no other.
    {
        auto game = p.Start(one);
        p.machine.Boxes.Answers = {MsgButton::Yes, MsgButton::OK};
        ASSERT_TRUE(game->MainMenu1.Click("Clear Highscorelist"));
        EXPECT_EQ(game->Scores.HallScores[0], 150);
    }
    EXPECT_EQ(p.Start("")->Scores.HallScores[0], 5000);
    EXPECT_EQ(p.Start(one)->Scores.HallScores[0], 150);
}

TEST(GameMenu, PackCommandsFollowResetAndASeparator) {
    Player p;
    auto game = p.Start();
    std::vector<std::string> captions;
    for (const MenuItem& item : game->MainMenu1.Menus[0].Items) captions.push_back(item.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Reset", "-", "Open Level Pack...", "Built-in Levels", "-",
                                                  "Save Snapshot", "Export Highscorelist", "Clear Highscorelist",
                                                  "-", "Pause", "-", "Quit"}));
    // The built-in levels are played: their item says so.
    EXPECT_TRUE(Checked(*game, "BuiltinLevels1"));
}

// While a game runs the pack commands ask Reset's question first; the game ends only for a
// pack that packs, and then the title shows.
TEST(GameMenu, OpenLevelPackAsksResetsQuestionWhileAGameRuns) {
    const test_files::Scratch scratch("gorbin-packs");
    const std::string pack = ShippedLevelsPack(scratch.Dir() / "good", 2);
    const std::string broken = ShippedLevelsPack(scratch.Dir() / "broken", 2);
    test_files::WriteAll(fs::path(broken) / "002.lvl", "time 50\npower 0\n\ntheme one\n");
    struct Case {
        const char* Name;
        bool Running, Paused;
        std::vector<MsgButton> Answers;
        std::optional<std::string> Folder;  // empty: the chooser is cancelled
        std::vector<std::string> Boxes;
        int Choosers;
        std::uint8_t State;
        int Levels;
    };
    const std::string refused = LevelPackRefused(broken + "/002.lvl:4: theme needs one value from 0 to 255");
    const Case cases[] = {
        {"kept playing", true, false, {MsgButton::No}, pack, {kResetQuestion}, 0, gsPlaying, 0},
        {"chooser cancelled", true, false, {MsgButton::Yes}, std::nullopt, {kResetQuestion}, 1, gsPlaying, 0},
        {"a pack", true, false, {MsgButton::Yes}, pack, {kResetQuestion}, 1, gsTitle, 2},
        // The title runs, though the game it ended was paused.
        {"a pack, paused", true, true, {MsgButton::Yes}, pack, {kResetQuestion}, 1, gsTitle, 2},
        {"a broken pack", true, false, {MsgButton::Yes, MsgButton::OK}, broken, {kResetQuestion, refused}, 1, gsPlaying, 0},
        {"no game running", false, false, {}, pack, {}, 1, gsTitle, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Player p;
        auto game = p.Start();
        if (c.Running) game->StartGameAt(0);
        else game->ResetToTitle();
        if (c.Paused) game->Pause1Click();
        p.machine.Boxes.Shown.clear();
        p.machine.Boxes.Answers.assign(c.Answers.begin(), c.Answers.end());
        if (c.Folder) p.machine.Forms.Folders = {*c.Folder};
        ASSERT_TRUE(game->MainMenu1.Click("Open Level Pack..."));
        EXPECT_EQ(p.machine.Boxes.Shown, c.Boxes);
        EXPECT_EQ(int(p.machine.Forms.FolderChoosers.size()), c.Choosers);
        EXPECT_EQ(game->GameState, c.State);
        EXPECT_EQ(game->Pack.Levels, c.Levels);
        EXPECT_EQ(Checked(*game, "BuiltinLevels1"), c.Levels == 0);
        EXPECT_EQ(p.Setting(), c.Levels ? pack : "?");
        EXPECT_EQ(game->DXTimer1.Enabled, !c.Paused || c.State == gsTitle);
    }
}

// The chooser opens in the player's installed packs, and offers them beside, when they exist.
TEST(GameMenu, OpenLevelPackOffersTheInstalledPacksFirst) {
    const test_files::Scratch scratch("gorbin-packs");
    const fs::path installed = scratch.Dir() / "share" / "gorbin" / "packs";
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists);
        if (exists) fs::create_directories(installed);
        else fs::remove_all(installed);
        Player p;
        p.packsFolder = installed.string();
        auto game = p.Start();
        ASSERT_TRUE(game->MainMenu1.Click("Open Level Pack..."));
        ASSERT_EQ(p.machine.Forms.FolderChoosers.size(), 1u);
        const auto& chooser = p.machine.Forms.FolderChoosers[0];
        EXPECT_EQ(chooser.Caption, "Open Level Pack");
        EXPECT_EQ(chooser.Start, exists ? installed.string() : "");
        EXPECT_EQ(chooser.Places, exists ? std::vector<std::string>{installed.string()} : std::vector<std::string>{});
    }
}

// Built-in Levels goes back from a pack, with Reset's question while a game runs; while the
// built-in levels play it does nothing at all.
TEST(GameMenu, BuiltinLevelsLeavesAPack) {
    const test_files::Scratch scratch("gorbin-packs");
    const std::string pack = ShippedLevelsPack(scratch.Dir() / "good", 2);
    Player p;
    p.machine.Store.WriteString(kSettings, TForm1::LevelPackValue, pack);
    auto game = p.Start();
    ASSERT_EQ(game->Pack.Levels, 2);
    game->StartGameAt(0);
    p.machine.Boxes.Answers = {MsgButton::No};
    ASSERT_TRUE(game->MainMenu1.Click("Built-in Levels"));
    EXPECT_EQ(game->GameState, gsPlaying);
    EXPECT_EQ(game->Pack.Levels, 2);
    p.machine.Boxes.Answers = {MsgButton::Yes};
    ASSERT_TRUE(game->MainMenu1.Click("Built-in Levels"));
    EXPECT_EQ(game->GameState, gsTitle);
    EXPECT_EQ(game->Pack.Levels, 0);
    EXPECT_EQ(game->Scores.TableKey, Scoreboard::HallKey);
    EXPECT_TRUE(Checked(*game, "BuiltinLevels1"));
    EXPECT_EQ(p.Setting(), "");
    EXPECT_EQ(p.machine.Boxes.Shown, (std::vector<std::string>{kResetQuestion, kResetQuestion}));

    game->StartGameAt(0);
    Tick(*game, 10);
    ASSERT_TRUE(game->MainMenu1.Click("Built-in Levels"));
    EXPECT_EQ(game->GameState, gsPlaying);
    EXPECT_EQ(p.machine.Boxes.Shown.size(), 2u);
}

// The pack chosen is played again at the next start; a folder that has gone, or no longer
// packs, gives the built-in levels with one warning naming the folder, and only once.
TEST(LevelPack, ChoiceIsKeptBetweenRunsAndAGoneFolderRevertsOnce) {
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "gone" : "broken");
        const test_files::Scratch scratch("gorbin-packs");
        const std::string pack = ShippedLevelsPack(scratch.Dir() / "good", 3);
        Player p;
        {
            auto game = p.Start();
            p.machine.Forms.Folders = {pack};
            ASSERT_TRUE(game->MainMenu1.Click("Open Level Pack..."));
            game->FormCloseQuery();
        }
        {
            auto game = p.Start();
            EXPECT_EQ(game->Pack.Dir, pack);
            EXPECT_EQ(game->Pack.Levels, 3);
            EXPECT_FALSE(Checked(*game, "BuiltinLevels1"));
            EXPECT_EQ(game->Scores.TableKey, LevelPackKey(pack));
        }
        if (gone) fs::remove_all(pack);
        else test_files::WriteAll(fs::path(pack) / "003.lvl", "layout 3\n");
        p.machine.Boxes.Shown.clear();
        {
            auto game = p.Start();
            EXPECT_EQ(game->Pack.Levels, 0);
            EXPECT_TRUE(Checked(*game, "BuiltinLevels1"));
            ASSERT_EQ(p.machine.Boxes.Shown.size(), 1u);
            EXPECT_NE(p.machine.Boxes.Shown[0].find("\"" + pack + "\""), std::string::npos) << p.machine.Boxes.Shown[0];
            if (!gone) {
                EXPECT_NE(p.machine.Boxes.Shown[0].find("003.lvl:1: layout takes no values"), std::string::npos);
            }
            EXPECT_EQ(p.Setting(), "");
        }
        p.Start();
        EXPECT_EQ(p.machine.Boxes.Shown.size(), 1u);
    }
}

// A pack given for the run (gorbin --levels) wins over the one chosen in the menu, and is not
// kept for the next run.
TEST(LevelPack, ThePackOfTheRunWinsAndIsNotKept) {
    const test_files::Scratch scratch("gorbin-packs");
    const std::string chosen = ShippedLevelsPack(scratch.Dir() / "chosen", 2);
    const std::string forRun = ShippedLevelsPack(scratch.Dir() / "run", 3);
    Player p;
    p.machine.Store.WriteString(kSettings, TForm1::LevelPackValue, chosen);
    {
        auto game = p.Start(forRun);
        EXPECT_EQ(game->Pack.Dir, forRun);
        game->FormCloseQuery();
    }
    EXPECT_EQ(p.Setting(), chosen);
    EXPECT_EQ(p.Start()->Pack.Dir, chosen);
}

// A pack opened while a name is typed into the hall of fame: the place goes into the table it
// was earned in, before the pack's own table comes.
TEST(GameMenu, OpenLevelPackOnTheInitialsScreenKeepsThePlaceInTheTableLeft) {
    const test_files::Scratch scratch("gorbin-packs");
    const std::string pack = ShippedLevelsPack(scratch.Dir() / "good", 2);
    Player p;
    {
        auto game = p.Start();
        game->LevelCode = "LASTCODE";
        game->Scores.Score = 135;
        game->Initials.Enter();
        for (int key : {'Z', 'O'}) game->FormKeyDown(std::uint16_t(key));
        p.machine.Forms.Folders = {pack};
        ASSERT_TRUE(game->MainMenu1.Click("Open Level Pack..."));
        EXPECT_TRUE(p.machine.Boxes.Shown.empty());  // no game runs: nothing to ask
        EXPECT_EQ(game->GameState, gsTitle);
        EXPECT_EQ(game->Scores.HallScores[2], 130);
        EXPECT_EQ(game->LevelCode, "");
    }
    p.machine.Store.WriteString(kSettings, TForm1::LevelPackValue, "");  // the built-in levels again
    auto builtin = p.Start();
    EXPECT_EQ(builtin->Scores.HallScores[2], 135);
    EXPECT_EQ(builtin->Scores.HallNames[2], "ZO      ");
    EXPECT_EQ(builtin->LevelCode, "LASTCODE");
}
