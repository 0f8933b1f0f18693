// SPDX-License-Identifier: GPL-3.0-or-later
// The music and the volume: kept between runs, heard on the screens that have a tune, made by
// the data build the same way every time and within their size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/TForm1.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Settings key with backslash separators; the tests read MusicOn and Volume from the store under
// it directly.
const std::string kSettings = "Software\\Zephsoft\\Gorbin\\Settings";

// A headless game with random seed 5, optionally started on a copy of an earlier store. FormShow
// runs in the constructor, so the settings are read and any warning box is shown before a test
// looks.
struct Game {
    explicit Game(const MemoryStore* store = nullptr) : machine(GORBIN_DATA_DIR) {
        machine.Machine.RandomSeed = 5;
        // The store is copied in before FormShow reads the settings from it.
        if (store) machine.Store = *store;
        form.FormShow();
    }
    HeadlessPlatform machine;
    // Declared after machine, so machine is already built when form is given machine.Machine.
    TForm1 form{machine.Machine};

    bool Checked(const std::string& name) { return form.MainMenu1.ByName(name)->Checked; }
    const RecordingSound& Sound() const { return machine.Sound; }
};

// The store a first run leaves.
MemoryStore FirstRunStore() {
    // Closes a default game so the returned store holds everything a closing first run writes.
    Game first;
    first.form.FormCloseQuery();
    return first.machine.Store;
}

using test_files::ReadAll;

}  // namespace

TEST(MusicSettings, PlayMusicAndVolumeAreKeptAndSetTheMenuAndTheOutput) {
    Game first;
    EXPECT_TRUE(first.form.MusicOn);
    EXPECT_TRUE(first.Checked("PlayMusic1"));
    EXPECT_EQ(first.form.Volume, 100);
    EXPECT_TRUE(first.Checked("Volume100"));
    EXPECT_EQ(first.Sound().Volume, 100);

    // Music starts on, so this click turns it off; choosing 25 % changes the sound output volume
    // at once.
    ASSERT_TRUE(first.form.MainMenu1.Click("Play music"));
    ASSERT_TRUE(first.form.MainMenu1.Click("25 %"));
    EXPECT_EQ(first.Sound().Volume, 25);
    // Saved at once, as the other sound option is.
    EXPECT_EQ(first.machine.Store.ReadInteger(kSettings, "MusicOn"), 0);
    EXPECT_EQ(first.machine.Store.ReadInteger(kSettings, "Volume"), 25);

    // A second game built on the first one's store must restore both values, check only the
    // Volume25 item and show no warning box.
    Game second(&first.machine.Store);
    EXPECT_FALSE(second.form.MusicOn);
    EXPECT_FALSE(second.Checked("PlayMusic1"));
    EXPECT_EQ(second.form.Volume, 25);
    for (const char* item : {"Volume100", "Volume75", "Volume50", "Volume25"})
        EXPECT_EQ(second.Checked(item), std::string(item) == "Volume25") << item;
    EXPECT_EQ(second.Sound().Volume, 25);
    EXPECT_TRUE(second.machine.Boxes.Shown.empty());
}

TEST(MusicSettings, UnreadableValuesTakeTheirDefaultsAndAreNamedInTheWarning) {
    struct Case {
        const char* Name;
        std::function<void(MemoryStore&)> Damage;
    };
    // Each case damages one value: a string where an integer is expected, or an integer that is
    // not one of the menu's steps (60, 0, 125). Every case must fall back to music on and volume
    // 100.
    const Case cases[] = {
        {"MusicOn", [](MemoryStore& s) { s.WriteString(kSettings, "MusicOn", "off"); }},
        {"Volume", [](MemoryStore& s) { s.WriteString(kSettings, "Volume", "50"); }},
        {"Volume", [](MemoryStore& s) { s.WriteInteger(kSettings, "Volume", 60); }},
        {"Volume", [](MemoryStore& s) { s.WriteInteger(kSettings, "Volume", 0); }},
        {"Volume", [](MemoryStore& s) { s.WriteInteger(kSettings, "Volume", 125); }},
    };
    for (const Case& c : cases) {
        // Known-good values are written over a full first-run store, so the damaged entry is the
        // only difference between cases.
        MemoryStore store = FirstRunStore();
        store.WriteInteger(kSettings, "MusicOn", 1);
        store.WriteInteger(kSettings, "Volume", 100);
        c.Damage(store);
        Game g(&store);
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(g.form.MusicOn);
        EXPECT_EQ(g.form.Volume, 100);
        EXPECT_EQ(g.Sound().Volume, 100);
        ASSERT_EQ(g.machine.Boxes.Shown.size(), 1u);
        // The warning lists the names that could not be read; with one damaged value, exactly one
        // box names exactly that value.
        EXPECT_EQ(g.machine.Boxes.Shown[0],
                  std::string("Settings damaged...\r\nThese stored settings could not be read and take their "
                              "defaults:\r\n") + c.Name + ".");
    }
}

TEST(Music, EachScreenPlaysItsTuneAndTheOptionsSilenceIt) {
    Game g;
    EXPECT_EQ(g.form.GameState, gsLogoIntro);
    EXPECT_EQ(g.Sound().Music, "");

    struct Step {
        const char* What;
        std::function<void(TForm1&)> Enter;
        std::string Tune;
        bool Loops;
    };
    // The screens are entered in order on the same game. Credits and game over have no tune, so
    // Music stays empty; the ending plays once and the other tunes loop.
    const Step steps[] = {
        {"title", [](TForm1& f) { f.ResetToTitle(); }, "title", true},
        {"level code", [](TForm1& f) { f.CodeEntry.Enter(); }, "title", true},
        {"hall of fame", [](TForm1& f) { f.HallOfFame.Enter(); }, "title", true},
        {"credits", [](TForm1& f) { f.Credits.Enter(); }, "", false},
        {"level 1", [](TForm1& f) { f.StartGameAt(2); }, "kr0", true},
        {"stage clear", [](TForm1& f) { f.StageClear.Enter(); }, "kr0", true},
        {"game over", [](TForm1& f) { f.GameOver.Enter(); }, "", false},
        {"initials", [](TForm1& f) { f.Initials.Enter(); }, "title", true},
        {"ending", [](TForm1& f) { f.Ending.Enter(); }, "ending", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Enter(g.form);
        EXPECT_EQ(g.Sound().Music, s.Tune);
        // MusicHeard dumps either the quoted tune name or null, and it must agree with what the
        // sound output is playing.
        EXPECT_EQ(g.form.MusicHeard().Dump(), s.Tune.empty() ? "null" : "\"" + s.Tune + "\"");
        if (s.Tune.empty()) continue;
        EXPECT_EQ(g.Sound().MusicLoops, s.Loops);
        // MusicBytes must equal the size of the tune's .ogg file in the data directory, so the
        // whole file reached the sound output.
        EXPECT_EQ(g.Sound().MusicBytes, ReadAll(fs::path(GORBIN_DATA_DIR) / (s.Tune + ".ogg")).size());
    }

    // A level of another theme has that theme's tune; pause holds it, the options silence it.
    g.form.StartGameAt(2 * 20);
    // The tune for a level is "kr" followed by its picture set number; the level 2 * 20 must use a
    // set other than 0.
    const std::string theme = "kr" + std::to_string(g.form.Field.PictureSetNo);
    ASSERT_NE(theme, "kr0");
    EXPECT_EQ(g.Sound().Music, theme);
    g.form.Pause1Click();
    EXPECT_TRUE(g.Sound().MusicPaused);
    g.form.Pause1Click();
    EXPECT_FALSE(g.Sound().MusicPaused);
    // Turning music off, or all sound off, stops the tune and MusicHeard reports null; clicking
    // the same option again brings back this level's tune.
    for (const char* option : {"Play music", "Play sound"}) {
        SCOPED_TRACE(option);
        ASSERT_TRUE(g.form.MainMenu1.Click(option));
        EXPECT_EQ(g.Sound().Music, "");
        EXPECT_EQ(g.form.MusicHeard().Dump(), "null");
        ASSERT_TRUE(g.form.MainMenu1.Click(option));
        EXPECT_EQ(g.Sound().Music, theme);
    }
}

// All the tunes the screens ask for are built, within 3 MB together, and the same source always
// gives the same bytes.
TEST(Music, TheDataBuildMakesEveryTuneRepeatablyAndWithinItsBudget) {
    std::uintmax_t total = 0;
    std::vector<std::string> tunes = {"title", "ending"};
    // The tunes are kr0 to kr9 plus title and ending.
    for (int i = 0; i <= 9; ++i) tunes.push_back("kr" + std::to_string(i));
    for (const std::string& tune : tunes) {
        const fs::path file = fs::path(GORBIN_DATA_DIR) / (tune + ".ogg");
        ASSERT_TRUE(fs::exists(file)) << file;
        // Every Ogg stream begins with the capture pattern "OggS".
        EXPECT_EQ(ReadAll(file).substr(0, 4), "OggS") << file;
        total += fs::file_size(file);
    }
    // Checked the other way round as well: any .ogg in the data directory must be one of the
    // expected tunes, so no tune is built that no screen asks for.
    for (const auto& entry : fs::directory_iterator(GORBIN_DATA_DIR)) {
        if (entry.path().extension() == ".ogg") {
            EXPECT_NE(std::find(tunes.begin(), tunes.end(), entry.path().stem().string()), tunes.end()) << entry.path();
        }
    }
    // 3 * 1024 * 1024 = 3145728 bytes for all twelve files together.
    EXPECT_LT(total, 3u * 1024 * 1024);

    const fs::path source = fs::path(GORBIN_TEST_DIR) / ".." / "assets" / "music" / "kr3.tune";
    // The process id in the name keeps concurrent test runs from writing the same temporary file.
    const fs::path again = fs::temp_directory_path() / ("gorbin-tune-" + std::to_string(::getpid()) + ".ogg");
    const std::string command = std::string(GORBIN_DATA_TOOL) + " tune '" + source.string() + "' '" + again.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Byte-for-byte equality with the kr3.ogg from the data build shows that building the same
    // source again gives the same bytes.
    EXPECT_EQ(ReadAll(again), ReadAll(fs::path(GORBIN_DATA_DIR) / "kr3.ogg"));
    fs::remove(again);
}
