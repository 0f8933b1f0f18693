// The headless runner: its script language, its dumps and the real gorbin-headless binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Png.h"
#include "platform/headless/Runner.h"
#include "platform/headless/Script.h"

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
