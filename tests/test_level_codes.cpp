// SPDX-License-Identifier: GPL-3.0-or-later
// Level codes: gorbin-data's packing and listing of the code list, and the game's look-ups in
// the code file it ships with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/TForm1.h"
#include "data/CodeFile.h"
#include "platform/SetFile.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The box text expected whenever a lookup cannot use the code file. Boxes.Shown gathers one entry
// per box shown and is compared against it.
const std::string kCorrupt = "File corrupt!\r\nPlease reinstall gorbin.";
// One code per level and one after the last, as the packer's count message puts it.
constexpr int kCodes = 121;


// A fresh, empty folder for one test.
std::string TempFolder(const std::string& name) { return test_files::FreshFolder("gorbin_codes_" + name); }

// Maps only ASCII A to Z, so the result does not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// `count` distinct valid codes: "CODE AA", "CODE AB", ... (Q and V cannot be stored).
std::vector<std::string> ValidCodes(int count = kCodes) {
    // Twenty-four letters, so i / 24 and i % 24 pick the two suffix letters. Code 4 (i = 3) is
    // "CODE AD" and code 121 (i = 120) is "CODE FA". Counts above 576 would run past the letters.
    const std::string letters = "ABCDEFGHIJKLMNOPRSTUWXYZ";
    std::vector<std::string> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(std::string("CODE ") + letters[i / letters.size()] + letters[i % letters.size()]);
    return codes;
}

// A list whose first two lines are a comment and a blank line, so code k stands on line k + 2.
std::string ListSource(const std::vector<std::string>& codes) {
    // The two header lines put code k on line k + 2, which is the line the packer's refusals name.
    std::string text = "# codes\n\n";
    for (const std::string& code : codes) text += code + "\n";
    return text;
}

// The codes of the built Data/stc.cm as gorbin-data lists them, line 1's first.
std::vector<std::string> BuiltCodes() {
    int status = 0;
    const std::string out = test_files::RunDataTool("list '" + std::string(GORBIN_DATA_DIR) + "/stc.cm'", status);
    std::vector<std::string> codes;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::string number = std::to_string(codes.size() + 1) + " ";
        // A starts-with test against the next expected number. The first line that does not begin
        // with it ends the list, so anything printed after the codes is ignored.
        if (line.rfind(number, 0) != 0) break;
        codes.push_back(line.substr(number.size()));
    }
    return codes;
}

struct Game {
    explicit Game(std::string dataDir = GORBIN_DATA_DIR) : machine(std::move(dataDir)) {}
    HeadlessPlatform machine;
    TForm1 form{machine.Machine};
};

}  // namespace

// ---- gorbin-data codes -------------------------------------------------------------------------

TEST(CodePacker, StoresEachCodeScrambledOnItsOwnCrLfLine) {
    std::vector<std::string> codes = ValidCodes();
    codes[0] = "A";
    codes[1] = "PIZZA ORBITS";  // twelve characters
    codes[2] = "MOON BRIDGES";  // only the whole cheat phrase is refused
    codes[3] = "MOON";
    codes[120] = "Z Z Z";
    // CR LF breaks, and comments and blank lines between the codes, do not count as lines.
    std::string source = "# level codes\r\n\r\n";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        source += codes[i] + "\r\n";
        if (i % 10 == 9) source += "\r\n# next ten\r\n";
    }
    const std::string dir = TempFolder("pack");
    ASSERT_TRUE(WriteFileBytes(dir + "/codes.txt", source));
    int status = 0;
    const std::string log = test_files::RunDataTool("codes '" + dir + "/codes.txt' '" + dir + "/out/stc.cm'", status);
    ASSERT_EQ(status, 0) << log;

    std::string stored;
    ASSERT_TRUE(ReadFileBytes(dir + "/out/stc.cm", stored));
    std::string expected;
    // The stored file is the scrambled codes in list order, each followed by CR LF, with nothing
    // between them.
    for (const std::string& code : codes) expected += CodeFile::Scramble(code) + "\r\n";
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.find("PIZZA"), std::string::npos);  // nothing readable is left

    const std::string listed = test_files::RunDataTool("list '" + dir + "/out/stc.cm'", status);
    EXPECT_EQ(status, 0);
    std::string lines;
    // list prints each code unscrambled after its number from 1, with LF breaks even though the
    // file holds CR LF.
    for (std::size_t i = 0; i < codes.size(); ++i) lines += std::to_string(i + 1) + " " + codes[i] + "\n";
    EXPECT_EQ(listed, lines);
}

TEST(CodePacker, RefusesCodesThatCannotBeTypedOrStoredWithFileAndLine) {
    struct Case {
        const char* What;
        int Code;  // which code (from 1) is replaced; it stands on line Code + 2
        std::string Text;
        std::string Reason;
    };
    const std::vector<Case> cases = {
        {"lower case", 5, "snow pea", "code \"snow pea\" holds \"s\"; codes take only A to Z and space"},
        {"digit", 1, "R2D2", "code \"R2D2\" holds \"2\"; codes take only A to Z and space"},
        {"tab", 9, "SNOW\tPEA", "code \"SNOW\tPEA\" holds \"\t\"; codes take only A to Z and space"},
        {"comment not at the start of its line", 30, "  # note", "code \"  # note\" holds \"#\"; codes take only A to Z and space"},
        {"umlaut", 12, "K\xc4SE", "code \"K\xc4SE\" holds \"\xc4\"; codes take only A to Z and space"},
        {"thirteen characters", 121, "THIRTEEN CHAR", "code \"THIRTEEN CHAR\" has 13 characters, at most 12 can be typed"},
        {"only spaces", 40, "   ", "empty code: the line holds only spaces"},
        {"trailing space", 2, "SNOW PEA ", "code \"SNOW PEA \" starts or ends with a space, which nobody sees on the screen"},
        {"leading space", 3, " SNOW PEA", "code \" SNOW PEA\" starts or ends with a space, which nobody sees on the screen"},
        {"cheat phrase", 50, "MOON BRIDGE", "code \"MOON BRIDGE\" is the cheat phrase, not a level code"},
        {"letter stored as CR", 7, "QUIET", "code \"QUIET\": \"Q\" would be stored as a line break (CR)"},
        {"letter stored as LF", 8, "CAVE", "code \"CAVE\": \"V\" would be stored as a line break (LF)"},
        {"duplicate", 100, "CODE AD", "code \"CODE AD\" is already the code on line 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> codes = ValidCodes();
        codes[std::size_t(c.Code - 1)] = c.Text;
        // A fresh folder for each case, so a file left by an earlier case cannot hide a written
        // stc.cm.
        const std::string dir = TempFolder("refuse");
        ASSERT_TRUE(WriteFileBytes(dir + "/codes.txt", ListSource(codes)));
        int status = 0;
        const std::string log = test_files::RunDataTool("codes '" + dir + "/codes.txt' '" + dir + "/stc.cm'", status);
        EXPECT_EQ(status, 1);
        // The message names the source file and line Code + 2, where ListSource put the replaced
        // code.
        EXPECT_NE(log.find("codes.txt:" + std::to_string(c.Code + 2) + ": " + c.Reason + "\n"), std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(dir + "/stc.cm"));
    }
}

TEST(CodePacker, RefusesListsWithoutOneCodeALevelAndOneAfter) {
    struct Case {
        const char* What;
        int Count;
    };
    // 120, 122 and 0 codes; the message reports the count actually found.
    const Case cases[] = {{"one short", kCodes - 1}, {"one too many", kCodes + 1}, {"only comments", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string dir = TempFolder("count");
        ASSERT_TRUE(WriteFileBytes(dir + "/codes.txt", ListSource(ValidCodes(c.Count))));
        int status = 0;
        const std::string log = test_files::RunDataTool("codes '" + dir + "/codes.txt' '" + dir + "/stc.cm'", status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(log.find("codes.txt: " + std::to_string(c.Count) +
                           " codes, expected 121 (one a level and one after the last)\n"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(dir + "/stc.cm"));
    }
}

// ---- the shipped code file ---------------------------------------------------------------------

TEST(ShippedCodes, ListShowsOneNumberedLineForEveryLevelAndTheEnding) {
    int status = 0;
    const std::string out = test_files::RunDataTool("list '" + std::string(GORBIN_DATA_DIR) + "/stc.cm'", status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
        const std::string number = std::to_string(count) + " ";
        // Each line must begin with its own number from 1 and a space, followed by at least one
        // more character.
        ASSERT_EQ(line.rfind(number, 0), 0u) << line;
        EXPECT_GT(line.size(), number.size()) << line;
    }
    EXPECT_EQ(count, kCodes);
}

TEST(ShippedCodes, EveryCodeLeadsToItsLevelWhateverItsCase) {
    const std::vector<std::string> codes = BuiltCodes();
    ASSERT_EQ(codes.size(), std::size_t(kCodes));
    Game g;
    for (int k = 1; k <= kCodes; ++k) {
        SCOPED_TRACE(codes[k - 1]);
        EXPECT_EQ(g.form.LevelForCode(Lower(codes[k - 1])), std::uint32_t(2 * (k - 1)));
        EXPECT_EQ(g.form.LevelForCode(codes[k - 1]), std::uint32_t(2 * (k - 1)));
    }
    // None of the successful lookups shows the corrupt-file box.
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());
}

TEST(ShippedCodes, TextsThatAreNoCodeStartLevelOne) {
    const std::vector<std::string> codes = BuiltCodes();
    ASSERT_EQ(codes.size(), std::size_t(kCodes));
    const std::string& second = codes[1];
    struct Case {
        const char* What;
        std::string Text;
    };
    const Case cases[] = {
        {"line 1's code", codes[0]},
        {"trailing space", second + " "},
        {"leading space", " " + second},
        {"all but the last letter", second.substr(0, second.size() - 1)},
        {"unknown text", "XYZZY PLUGH"},
        {"cheat phrase", "MOON BRIDGE"},
        {"nothing typed", ""},
    };
    Game g;
    for (const Case& c : cases) EXPECT_EQ(g.form.LevelForCode(c.Text), 0u) << c.What;
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());
}

TEST(ShippedCodes, CodeForLevelGivesEveryLineUpToTheOneAfterTheLastLevel) {
    const std::vector<std::string> codes = BuiltCodes();
    ASSERT_EQ(codes.size(), std::size_t(kCodes));
    Game g;
    for (int n = 1; n <= kCodes; ++n) EXPECT_EQ(g.form.CodeForLevel(n), codes[n - 1]) << n;
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());

    // One line past the last code gives "0" and shows the box exactly once.
    EXPECT_EQ(g.form.CodeForLevel(kCodes + 1), "0");
    EXPECT_EQ(g.machine.Boxes.Shown, std::vector<std::string>{kCorrupt});
}

TEST(ShippedCodes, MissingCodeFileShowsTheBoxAndGivesLevelOne) {
    const std::vector<std::string> codes = BuiltCodes();
    ASSERT_EQ(codes.size(), std::size_t(kCodes));
    const std::string dir = TempFolder("missing");
    // The folder is empty, so there is no code file. Each lookup shows the box again, and Shown
    // grows by one per call.
    Game g(dir);
    EXPECT_EQ(g.form.LevelForCode(codes[1]), 0u);
    EXPECT_EQ(g.machine.Boxes.Shown, std::vector<std::string>{kCorrupt});
    EXPECT_EQ(g.form.CodeForLevel(kCodes), "0");
    EXPECT_EQ(g.machine.Boxes.Shown, (std::vector<std::string>{kCorrupt, kCorrupt}));
}

// A pack of N levels keeps the standard codes; a code beyond its level N starts level 1.
TEST(ShippedCodes, APacksCodesBeyondItsLastLevelStartLevelOne) {
    const std::vector<std::string> codes = BuiltCodes();
    ASSERT_EQ(codes.size(), std::size_t(kCodes));
    Game g;
    // With three levels in the pack, codes 1 to 3 give 0, 2 and 4 as usual. Code 4, whose level
    // number would be 6, and every later code fall back to 0.
    g.form.Pack.Levels = 3;
    const std::pair<int, std::uint32_t> cases[] = {{1, 0}, {2, 2}, {3, 4}, {4, 0}, {kCodes, 0}};
    for (const auto& [code, levelNo] : cases) EXPECT_EQ(g.form.LevelForCode(codes[code - 1]), levelNo) << code;
    EXPECT_TRUE(g.machine.Boxes.Shown.empty());
}
