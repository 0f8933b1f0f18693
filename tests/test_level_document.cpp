// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor's document: load a level source, edit it, save it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelDocument.h"
#include "LevelProblems.h"
#include "TestFiles.h"
#include "data/LevelFile.h"

namespace {

namespace fs = std::filesystem;
using test_files::ReadAll;

// The level sources sit in assets/levels next to the tests folder.
const fs::path kShippedLevels = fs::path(GORBIN_TEST_DIR) / ".." / "assets" / "levels";

// Two enemy lines, comments on their own lines and after values, odd spacing.
const char kCommented[] =
    "# A level with notes.\n"
    "time 90   # plenty\n"
    "power  30\n"
    "theme 2\n"
    "\n"
    "layout    # the picture\n"
    "  1 1 1 1 1 1 1 1 1 .\n"
    "# a note between rows\n"
    "  2 . . . . . . . 2 .   # sides\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "\n"
    "#  X   Y  hits kind fire mode\n"
    "x1  44 144   1   1 400   1   # left guard\n"
    "x1 188 144   1   1 400   1   # right guard\n"
    "# the end\n";

// A failed load is reported with the loader's error, but the document is still returned so later
// checks run on it.
LevelDocument Loaded(const std::string& text) {
    LevelDocument document;
    std::string error;
    EXPECT_TRUE(document.Load("test.lvl", text, error)) << error;
    return document;
}

}  // namespace

TEST(LevelDocument, EveryShippedLevelSavesAsWrittenAndPacksAsTheDataBuild) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kShippedLevels))
        if (entry.path().extension() == ".lvl") files.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting by name lines the k-th source up with
    // record k of stm.cm.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), std::size_t(LevelFile::Records));
    const std::string levelFile = ReadAll(fs::path(GORBIN_DATA_DIR) / "stm.cm");
    ASSERT_EQ(levelFile.size(), std::size_t(LevelFile::Records) * LevelFile::RecordSize);

    for (std::size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].string());
        const std::string source = ReadAll(files[k]);
        LevelDocument document = Loaded(source);
        // Saving a just-loaded document gives its source back byte for byte, comments and spacing
        // included.
        EXPECT_EQ(document.Save(), source);
        const std::string record = levelFile.substr(k * LevelFile::RecordSize, LevelFile::RecordSize);
        EXPECT_EQ(PackLevelRecord(document.ToRecord()), record);
        // The same values in a fresh document, every line written from the values.
        LevelDocument fresh;
        // The fresh document has no source text, so Save writes every line from these values.
        // Reloading and packing that text must still give the shipped record.
        fresh.TimeLimit = document.TimeLimit;
        fresh.PowerSetting = document.PowerSetting;
        fresh.PictureSetNo = document.PictureSetNo;
        // Cells is a plain array and cannot be assigned, so memcpy copies it whole.
        std::memcpy(fresh.Cells, document.Cells, sizeof fresh.Cells);
        fresh.Enemies = document.Enemies;
        EXPECT_EQ(PackLevelRecord(Loaded(fresh.Save()).ToRecord()), record);
    }
}

TEST(LevelDocument, EditsRewriteOnlyTheirLinesAndKeepTheComments) {
    struct Case {
        const char* Name;
        void (*Edit)(LevelDocument&);
        // The saved text is the source with these lines replaced.
        std::vector<std::pair<std::string, std::string>> Replaced;
    };
    // The two guard lines as they stand in kCommented; the enemy edits build their expected text
    // from them.
    const std::string left = "x1  44 144   1   1 400   1   # left guard\n";
    const std::string right = "x1 188 144   1   1 400   1   # right guard\n";
    // An edited enemy line is rewritten with single spaces but keeps its trailing comment and the
    // spacing before it. An added enemy gets a bare line after the last one.
    const Case cases[] = {
        {"time", [](LevelDocument& d) { d.TimeLimit = 7; }, {{"time 90   # plenty\n", "time 7   # plenty\n"}}},
        {"theme", [](LevelDocument& d) { d.PictureSetNo = 9; }, {{"theme 2\n", "theme 9\n"}}},
        {"cell", [](LevelDocument& d) { d.Cells[1][4] = 13; },
         {{"  2 . . . . . . . 2 .   # sides\n", "  2 . . . 13 . . . 2 .   # sides\n"}}},
        {"cleared row", [](LevelDocument& d) { std::memset(d.Cells[0], 0, 10); },
         {{"  1 1 1 1 1 1 1 1 1 .\n", "  . . . . . . . . . .\n"}}},
        {"enemy value", [](LevelDocument& d) { d.Enemies[1].Values[0] = 20; },
         {{right, "x1 20 144 1 1 400 1   # right guard\n"}}},
        {"enemy added", [](LevelDocument& d) { d.Enemies.push_back({"x2", {1, 2, 3, 4, 5, 6, 7, 8, 9}}); },
         {{right, right + "x2 1 2 3 4 5 6 7 8 9\n"}}},
        // A record takes its own line and comment along where it goes.
        {"first enemy removed", [](LevelDocument& d) { d.Enemies.erase(d.Enemies.begin()); },
         {{left + right, right}}},
        {"enemies swapped", [](LevelDocument& d) { std::swap(d.Enemies[0], d.Enemies[1]); },
         {{left + right, right + left}}},
        {"enemy moved and changed", [](LevelDocument& d) {
             std::swap(d.Enemies[0], d.Enemies[1]);
             d.Enemies[0].Values[0] = 20;
         },
         {{left + right, "x1 20 144 1 1 400 1   # right guard\n" + left}}},
        {"enemy duplicated at the end", [](LevelDocument& d) {
             EnemyEntry copy = d.Enemies[0];
             // With Origin -1 the copy is saved as a new bare line after the others, while the
             // first guard keeps its own commented line.
             copy.Origin = -1;
             d.Enemies.push_back(copy);
         },
         {{right, right + "x1 44 144 1 1 400 1\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LevelDocument document = Loaded(kCommented);
        c.Edit(document);
        std::string expected = kCommented;
        for (const auto& [from, to] : c.Replaced) {
            // Confirms the line really is in the source, so a typo in a case fails here and not as
            // a puzzling text mismatch.
            const std::size_t at = std::string(kCommented).find(from);
            ASSERT_NE(at, std::string::npos) << from;
            expected.replace(expected.find(from), from.size(), to);
        }
        const std::string saved = document.Save();
        EXPECT_EQ(saved, expected);
        // The saved text is the edited level.
        const LevelDocument reloaded = Loaded(saved);
        EXPECT_EQ(PackLevelRecord(reloaded.ToRecord()), PackLevelRecord(document.ToRecord()));
        EXPECT_EQ(reloaded.Enemies, document.Enemies);
        EXPECT_EQ(reloaded.TimeLimit, document.TimeLimit);
        EXPECT_EQ(0, std::memcmp(reloaded.Cells, document.Cells, sizeof reloaded.Cells));
    }
}

TEST(LevelDocument, AFreshLevelSavesAsASourceThePackerTakes) {
    LevelDocument document;
    document.TimeLimit = 50;
    document.PowerSetting = 20;
    document.PictureSetNo = 3;
    // Row 10, column 8; column 9 is the one LevelProblems reports as never shown.
    document.Cells[9][8] = 19;
    document.Enemies.push_back({"x1", {20, 24, 1, 1, 400, 1}});
    const LevelDocument reloaded = Loaded(document.Save());
    EXPECT_EQ(reloaded.TimeLimit, 50);
    EXPECT_EQ(reloaded.PowerSetting, 20);
    EXPECT_EQ(reloaded.PictureSetNo, 3);
    EXPECT_EQ(reloaded.Cells[9][8], 19);
    EXPECT_EQ(reloaded.Enemies, document.Enemies);
    // Saving the reloaded document gives the same text again.
    EXPECT_EQ(reloaded.Save(), document.Save());
}

TEST(LevelDocument, ARefusedSourceLeavesTheDocumentAsItWas) {
    LevelDocument document = Loaded(kCommented);
    std::string bad = kCommented;
    bad.replace(bad.find("x1  44 144   1   1 400   1"), 26, "x1 44 144 1 1 400");
    std::string error;
    EXPECT_FALSE(document.Load("bad.lvl", bad, error));
    EXPECT_EQ(error, "bad.lvl:20: x1 needs 6 values, got 5");
    // The refused load keeps the earlier source, so saving still gives kCommented.
    EXPECT_EQ(document.Save(), kCommented);
}

// Lets a failing comparison of problem lists print each problem's text, enemy and row.
void PrintTo(const LevelProblem& problem, std::ostream* out) {
    *out << '"' << problem.Text << "\" enemy " << problem.Enemy << " row " << problem.Row;
}

// Enemy and Row count from 0 while the texts count from 1: enemy 2 is index 1, row 3 is index 2
// and enemy 295 is 294. -1 stands for no enemy.
TEST(LevelProblems, NamesWhatThePlayerWouldMeet) {
    struct Case {
        const char* Name;
        void (*Edit)(LevelDocument&);
        std::vector<LevelProblem> Expected;
    };
    const Case cases[] = {
        {"as shipped", [](LevelDocument&) {}, {}},
        {"no enemy", [](LevelDocument& d) { d.Enemies.clear(); },
         {{"No enemy: the level is cleared as soon as it starts."}}},
        {"enemy off the left", [](LevelDocument& d) { d.Enemies[1].Values[0] = -1; },
         {{"Enemy 2 (x1) at -1, 96 lies outside the play surface.", 1}}},
        {"enemy below the floor", [](LevelDocument& d) { d.Enemies[0].Values[1] = 301; },
         {{"Enemy 1 (x4) at 20, 301 lies outside the play surface.", 0}}},
        {"enemy at the last place", [](LevelDocument& d) { d.Enemies[0].Values = {232, 300, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; }, {}},
        {"stone in column 9", [](LevelDocument& d) { d.Cells[2][9] = 4; },
         {{"Row 3: a stone in column 9, which is never shown but still stops shots.", -1, 2}}},
        {"too many enemies", [](LevelDocument& d) { d.Enemies.resize(400, d.Enemies[1]); },
         {{"Too many enemies: from enemy 295 (x1) on they take more than the 8000 bytes of enemy text a level holds, "
           "and the game refuses the level.",
           294}}},
        // Refused for another reason, the packer's own words stand.
        {"a record short of a value", [](LevelDocument& d) { d.Enemies[1].Values.pop_back(); },
         {{"The level file would refuse it: level:22: x1 needs 6 values, got 5"}}},
    };
    // In this level the first enemy is an x4 at x 20 and the second an x1 at y 96, which the
    // expected texts name.
    const std::string source = ReadAll(kShippedLevels / "073.lvl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LevelDocument document = Loaded(source);
        c.Edit(document);
        EXPECT_EQ(FindLevelProblems(document), c.Expected);
    }
}
