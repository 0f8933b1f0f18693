// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner: its script language, its dumps and the real gorbin-headless binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/LevelFile.h"
#include "platform/Png.h"
#include "frontends/headless/Runner.h"
#include "frontends/headless/Script.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int Status;
    std::string Out, Err;
};

RunResult RunScript(const std::string& script, RunnerOptions options = {}) {
    if (options.DataDir.empty()) options.DataDir = GORBIN_DATA_DIR;
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = RunHeadless(options, in, out, err);
    return {status, out.str(), err.str()};
}

// The real gorbin-headless with these arguments and this script on standard input.
RunResult RunBinary(const std::string& args, const std::string& script) {
    const test_files::Scratch scratch("gorbin-run");
    const fs::path in = scratch.Dir() / "script", err = scratch.Dir() / "stderr";
    test_files::WriteAll(in, script);
    const std::string command = std::string(GORBIN_HEADLESS) + " " + args + " < '" + in.string() + "' 2> '" +
                                err.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "", "popen failed"};
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, test_files::ReadAll(err)};
}

// How the missing-file box reads on standard error.
std::string MissingFileLine(const std::string& resource, const fs::path& path) {
    return "error box: \"File not found error...\\r\\nA required " + resource + " could not be loaded.\\r\\n(" +
           path.string() + ")\\r\\nPlease reinstall this game.\"\n";
}

fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name);
}

}  // namespace

TEST(Script, ParsesEveryCommandAndRejectsMistakes) {
    using V = ScriptCommand::Verb;
    struct Case {
        const char* Line;
        bool Ok;
        V What;
        const char* ErrorHas;
    };
    const Case cases[] = {
        {"", true, V::Nothing, ""},
        {"   # only a comment", true, V::Nothing, ""},
        {"tick", true, V::Tick, ""},
        {"tick 500 # half a title", true, V::Tick, ""},
        {"tick -1", false, V::Tick, "not a number"},
        {"tick many", false, V::Tick, "not a number"},
        {"hold up button1", true, V::Hold, ""},
        {"hold jump", false, V::Hold, "unknown key jump"},
        {"release", false, V::Release, "expected"},
        {"key a", true, V::Key, ""},
        {"key F13", false, V::Key, "unknown key name"},
        {"menu \"Low Fx mode\"", true, V::Menu, ""},
        {"menu \"Low Fx mode", false, V::Nothing, "unterminated quote"},
        {"answer retry", true, V::Answer, ""},
        {"answer Maybe", false, V::Answer, "unknown button"},
        {"answer later", true, V::Answer, ""},
        {"seed 18446744073709551615", true, V::Seed, ""},
        {"seed -1", false, V::Seed, "seed: not a number"},
        {"preset \"K\"", true, V::Preset, ""},
        {"preset \"K\" \"N\" \"text\"", true, V::Preset, ""},
        {"preset \"K\" \"N\"", false, V::Preset, "expected 3"},
        {"lag 0", false, V::Lag, "not a number"},
        {"store \"K\" \"N\" 5", true, V::Store, ""},
        {"store \"K\" \"N\"", false, V::Store, "expected 3"},
        {"close now", false, V::Close, "expected 0"},
        {"start 3", true, V::Start, ""},
        {"dump", true, V::Dump, ""},
        {"screenshot", false, V::Screenshot, "expected 1"},
        {"jump", false, V::Nothing, "unknown command jump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        ScriptCommand command;
        std::string error;
        EXPECT_EQ(ParseScriptLine(c.Line, command, error), c.Ok) << error;
        if (c.Ok) EXPECT_EQ(command.What, c.What);
        else EXPECT_NE(error.find(c.ErrorHas), std::string::npos) << error;
    }
}

TEST(Script, QuotedWordsKeepSpacesAndTheirEscapes) {
    ScriptCommand command;
    std::string error;
    ASSERT_TRUE(ParseScriptLine(R"(store "Software\\Zephsoft\Gorbin" "a \"b\"\r\n#" "")", command, error));
    EXPECT_EQ(command.StoreKey, "Software\\Zephsoft\\Gorbin");  // \\ and \G both give a backslash
    EXPECT_EQ(command.StoreName, "a \"b\"\r\n#");
    EXPECT_EQ(std::get<std::string>(command.StoreValue), "");
    ASSERT_TRUE(ParseScriptLine("store K N 42", command, error));
    EXPECT_EQ(std::get<std::int32_t>(command.StoreValue), 42);
    ASSERT_TRUE(ParseScriptLine("store K N \"42\"", command, error));
    EXPECT_EQ(std::get<std::string>(command.StoreValue), "42");
}

TEST(Script, KeyNamesGiveTheirVirtualKeyCodes) {
    const std::pair<const char*, int> cases[] = {
        {"A", 65}, {"z", 90},   {"0", 48},       {"9", 57},     {"Space", 32}, {"enter", 13},
        {"Backspace", 8}, {"F1", 112}, {"F12", 123}, {"08", 8}, {"116", 116}, {"F0", -1},
        {"Shift", -1}, {"70000", -1},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(KeyCodeFromName(name), code) << name;
}

TEST(Runner, StartsTheGameTicksAndDumpsTheNamedFields) {
    const RunResult r = RunScript("tick 3\ndump GameState tick surface window timer FirstShow\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "{\"GameState\":9,\"tick\":3,\"surface\":[256,256],\"window\":[355,338],"
              "\"timer\":true,\"FirstShow\":false}\n");
}

TEST(Runner, SoundsAndMessagesAreThoseSinceTheLastDump) {
    const RunResult r = RunScript(
        "answer Cancel\nmenu Quit\ndump messages timer\ndump messages\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"messages\":[\"Quit Gorbin?\"],\"timer\":true}\n{\"messages\":[]}\n");
}

TEST(Runner, ScriptErrorsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"tick\ndump Nope\n", "line 2: dump: unknown field Nope\n"},
        {"menu \"No such item\"\n", "line 1: menu: no item with the caption No such item\n"},
        {"tick\n\nfly\n", "line 3: unknown command fly\n"},
    };
    for (const auto& [script, error] : cases) {
        const RunResult r = RunScript(script);
        EXPECT_EQ(r.Status, 2) << script;
        EXPECT_EQ(r.Err, error);
    }
}

TEST(Runner, SeedAndPresetLinesAtTheHeadActBeforeStartUp) {
    RunnerOptions options;
    options.Seed = 7;
    // The first stone of level 1 differs between seeds 7 and 8; the script's seed wins.
    EXPECT_EQ(RunScript("start 1\ntick 100\ndump NextStone\n", options).Out, "{\"NextStone\":0}\n");
    EXPECT_EQ(RunScript("# a recording\nseed 8\nstart 1\ntick 100\ndump NextStone\n", options).Out,
              "{\"NextStone\":1}\n");

    // Start-up reads what the presets hold: a key without values, and values of both kinds.
    const RunResult r = RunScript(
        "preset \"Software\\\\Zephsoft\\\\Gorbin\\\\Settings\"\n"
        "preset \"Software\\\\Zephsoft\\\\Gorbin\\\\Settings\" \"fxmode\" 0\n"
        "preset \"Software\\\\Zephsoft\\\\Gorbin\\\\Settings\" \"Lastpassword\" \"MOON\"\n"
        "dump HighFx LevelCode RunCount\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"HighFx\":0,\"LevelCode\":\"MOON\",\"RunCount\":1}\n");

    const std::pair<const char*, const char*> late[] = {
        {"tick\nseed 3\n", "line 2: seed: only at the head of the script, before the game starts\n"},
        {"dump tick\npreset \"K\"\n", "line 2: preset: only at the head of the script, before the game starts\n"},
        {"seed 3\nseed x\n", "line 2: seed: not a number from 0 to 18446744073709551615: x\n"},
    };
    for (const auto& [script, error] : late) EXPECT_EQ(RunScript(script).Err, error) << script;
}

// "answer later" leaves the box up while the lines that follow run behind it, as a player's
// box stays up on the desktop while the frame timer ticks on, until an answer line.
TEST(Runner, AnswerLaterKeepsTheBoxOpenWhileTheTimerTicksBehindIt) {
    struct Case {
        const char* Script;
        const char* Out;
        const char* Err;
    };
    const Case cases[] = {
        {"tick 3\nanswer later\nmenu Reset\ntick 5\nhold left\ntick 2\nanswer No\ndump tick GameState\n",
         "{\"tick\":10,\"GameState\":9}\n", ""},
        {"tick 3\nanswer later\nmenu Reset\ntick 5\ndump tick GameState messages\nanswer Yes\ndump GameState\n",
         "{\"tick\":8,\"GameState\":9,\"messages\":[\"Quit the running game and reset to title-screen?\"]}\n"
         "{\"GameState\":5}\n",
         ""},
        // Answers queued before the box still come first; a later one waits its turn.
        {"answer Cancel\nanswer later\nmenu Quit\nmenu Quit\ntick 2\nanswer Cancel\ndump tick timer\n",
         "{\"tick\":0,\"timer\":true}\n", ""},
        // Behind a box the main window takes no commands.
        {"answer later\nmenu Reset\nkey A\n", "",
         "line 3: a message box is open: only tick, hold, release, answer, lag, store, dump and screenshot work\n"},
        // A script that ends with the box up leaves it to its first button.
        {"answer later\nmenu Reset\ntick 2\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        const RunResult r = RunScript(c.Script);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, c.Err);
    }
}

TEST(Runner, ClosingStopsReadingAndKeepsTheStore) {
    const fs::path store = TempPath("store.txt");
    fs::remove(store);
    RunnerOptions options;
    options.StoreFile = store.string();
    RunResult r = RunScript(
        "store \"Software\\\\Test\" \"number\" -7\n"
        "store \"Software\\\\Test\" \"text\" \"MOON\"\n"
        "dump RunCount\n"
        "menu Quit\n"
        "this line is never read\n",
        options);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"RunCount\":2}\n");

    // The next run finds the store where the last one left it.
    std::ifstream in(store);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("key \"Software\\\\Test\""), std::string::npos);
    EXPECT_NE(text.str().find("int \"number\" -7"), std::string::npos);
    EXPECT_NE(text.str().find("str \"text\" \"MOON\""), std::string::npos);
    r = RunScript("dump RunCount\nclose\n", options);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"RunCount\":3}\n");
    fs::remove(store);
}

TEST(Runner, RepeatsExactlyForTheSameSeed) {
    RunnerOptions a, b;
    a.Seed = b.Seed = 99;
    const char* script = "tick 20\ndump\n";
    EXPECT_EQ(RunScript(script, a).Out, RunScript(script, b).Out);
}

// Error and warning boxes go to standard error as they come up, one line each. A window the
// game closed after an error box ends the run with 1; the script's close and Quit end it with 0,
// whatever boxes came before.
TEST(Runner, ErrorAndWarningBoxesGoToStandardErrorAndAWindowClosedAfterAnErrorFails) {
    struct Case {
        const char* What;
        const char* Removed;  // from the data folder, or nullptr
        const char* Script;
        int Status;
        std::string Err;  // the path of the data folder stands for DATA
    };
    const std::string noEmail = "error box: \"Please enter your Email adress\"\n";
    const Case cases[] = {
        {"start-up pictures missing", "Tessel.cn", "tick 5\ndump tick\n", 1,
         MissingFileLine("gfx ressource", "DATA/Tessel.cn")},
        {"level file missing", "stm.cm", "start 1\ntick 50\ndump Score\n", 1,
         MissingFileLine("ressource", "DATA/stm.cm")},
        {"level sounds missing", "em.cm", "start 1\n", 1,
         "error box: \"File not found error...\\r\\nA required ressource could not be loaded.\\r\\nPlease "
         "reinstall this game.\"\n"},
        {"a warning, then the script ends", nullptr, "answer No\nmenu \"Clear Highscorelist\"\ntick 2\n", 0,
         "warning box: \"Really reset highscorelist?\\r\\n(you cannot undo this step)\"\n"},
        {"an error in the mail window, then close", nullptr,
         "menu \"Export Highscorelist\"\nclick Button1\nclick Button2\nclose\n", 0, noEmail},
        {"an error in the mail window, then Quit", nullptr,
         "menu \"Export Highscorelist\"\nclick Button1\nclick Button2\nmenu Quit\n", 0, noEmail},
        {"questions and notes stay off standard error", nullptr,
         "answer No\nmenu Reset\nanswer Cancel\nmenu Quit\nmenu \"Clear Highscorelist\"\nmenu Quit\n", 0,
         "warning box: \"Really reset highscorelist?\\r\\n(you cannot undo this step)\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const test_files::DataFolder data;
        if (c.Removed) data.Remove(c.Removed);
        RunnerOptions options;
        options.DataDir = data.Path();
        const RunResult r = RunScript(c.Script, options);
        EXPECT_EQ(r.Status, c.Status);
        std::string err = c.Err;
        if (const auto at = err.find("DATA"); at != std::string::npos) err.replace(at, 4, data.Path());
        EXPECT_EQ(r.Err, err);
        if (c.Status == 1) {
            EXPECT_EQ(r.Out, "");  // nothing runs once the window has closed
        }
    }
}

// A level file that lacks the level's record, missing or cut before the record's enemy text,
// and a data folder that is not there: the real runner says so and fails.
TEST(HeadlessBinary, AnUnreadableLevelOrNoDataFolderFailsWithOneLineOnStandardError) {
    const test_files::DataFolder missing, cut;
    missing.Remove("stm.cm");
    cut.Put("stm.cm", cut.Bytes("stm.cm").substr(0, LevelFile::RecordSize + LevelFile::PlacementOffset - 1));
    const char* play = "start 2\ntick 200\ndump GameState Score\n";
    for (const test_files::DataFolder* data : {&missing, &cut}) {
        const RunResult r = RunBinary("--data '" + data->Path() + "'", play);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, MissingFileLine("ressource", data->Dir() / "stm.cm"));
    }
    // The level before the cut still plays.
    const RunResult level1 = RunBinary("--data '" + cut.Path() + "'", "start 1\ndump GameState LevelNo\n");
    EXPECT_EQ(level1.Status, 0) << level1.Err;
    EXPECT_EQ(level1.Out, "{\"GameState\":0,\"LevelNo\":2}\n");

    const std::string nowhere = (missing.Dir() / "nowhere").string();
    const RunResult r = RunBinary("--data '" + nowhere + "'", play);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "data folder " + nowhere + ": no such folder\n");
}

TEST(HeadlessBinary, RunsAScriptFileAndWritesAPng) {
    const fs::path script = TempPath("smoke.script"), shot = TempPath("smoke.png");
    fs::remove(shot);
    std::ofstream(script) << "tick 5\nscreenshot " << shot.string() << "\ndump GameState tick\nclose\n";
    const std::string command = std::string(GORBIN_HEADLESS) + " --seed 3 --lag 20 " + script.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "{\"GameState\":9,\"tick\":5}\n");

    std::ifstream png(shot, std::ios::binary);
    std::stringstream bytes;
    bytes << png.rdbuf();
    Bitmap picture;
    ASSERT_TRUE(DecodePng(bytes.str(), picture));
    EXPECT_EQ(picture.Width(), 256);
    EXPECT_EQ(picture.Height(), 256);
    fs::remove(script);
    fs::remove(shot);
}

namespace {

// A level with no enemy: it is cleared as soon as it starts.
constexpr const char* kEmptyLevel =
    "time 10\npower 0\ntheme 1\nlayout\n"
    ". . . . . . . . . .\n. . . . . . . . . .\n. . . . . . . . . .\n. . . . . . . . . .\n"
    ". . . . . . . . . .\n. . . . . . . . . .\n. . . . . . . . . .\n. . . . . . . . . .\n"
    ". . . . . . . . . .\n1 1 1 1 1 1 1 1 1 .\n";

// A folder of `count` enemy-less level sources.
void WritePack(const fs::path& dir, int count) {
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.lvl", i);
        test_files::WriteAll(dir / name, kEmptyLevel);
    }
}

}  // namespace

// A pack of N levels shows the ending after its level N, and not before.
TEST(LevelPack, APackPlaysToItsEndingAfterItsLastLevel) {
    // The stage clear pays out the time left, then waits for the button.
    const std::string clear = "tick 200\nhold button1\ntick\nrelease button1\ntick\n";
    const std::string play = "start 1\n" + clear + "dump GameState LevelNo\n" + clear + "dump GameState LevelNo\n";
    const std::pair<int, const char*> cases[] = {
        // The ending, then its button leads on to the initials.
        {1, "{\"GameState\":1,\"LevelNo\":2}\n{\"GameState\":11,\"LevelNo\":2}\n"},
        {2, "{\"GameState\":0,\"LevelNo\":4}\n{\"GameState\":1,\"LevelNo\":4}\n"},
        {3, "{\"GameState\":0,\"LevelNo\":4}\n{\"GameState\":0,\"LevelNo\":6}\n"},
    };
    for (const auto& [levels, out] : cases) {
        const test_files::Scratch pack("gorbin-pack");
        WritePack(pack.Dir(), levels);
        const RunResult r = RunBinary("--levels '" + pack.Dir().string() + "'", play);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, out) << levels << " levels";
    }
}

// A pack the packer refuses never starts the game: one line naming the reason, and exit 1.
TEST(LevelPack, ABrokenPackIsRefusedWithItsFileAndLine) {
    const test_files::Scratch pack("gorbin-pack");
    WritePack(pack.Dir(), 2);
    const fs::path broken = pack.Dir() / "002.lvl";
    test_files::WriteAll(broken, "time 50\npower 0\n\ntheme one\n");
    const test_files::Scratch many("gorbin-pack");
    WritePack(many.Dir(), 121);
    const test_files::Scratch none("gorbin-pack");
    const std::pair<const test_files::Scratch*, std::string> cases[] = {
        {&pack, broken.string() + ":4: theme needs one value from 0 to 255\n"},
        {&many, many.Dir().string() + ": 121 level files, the game has 120 levels\n"},
        {&none, "no *.lvl files in " + none.Dir().string() + "\n"},
    };
    for (const auto& [dir, error] : cases) {
        const RunResult r = RunBinary("--levels '" + dir->Dir().string() + "'", "start 1\ndump GameState\n");
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, error);
    }
}
