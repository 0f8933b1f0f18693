// SPDX-License-Identifier: GPL-3.0-or-later
// The level file: reading and packing records, the level sources and gorbin-data's handling
// of them, and the levels the game ships with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "data/LevelFile.h"
#include "platform/SetFile.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The fixture sources that the packer and list tests below turn into a level file.
const std::string kFixtures = std::string(GORBIN_TEST_DIR) + "/fixtures/levels";
const std::string kDataDir = GORBIN_DATA_DIR;
// The byte every stored byte is XORed with; stored bytes are spelled below as value ^ kKey.
constexpr std::uint8_t kKey = LevelFile::LevelFileKey;


// A fresh, empty folder for one test.
std::string TempFolder(const std::string& name) { return test_files::FreshFolder("gorbin_levels_" + name); }

// XOR with one byte is its own inverse, so this both scrambles and unscrambles.
std::string Scrambled(const std::string& plain) {
    std::string s = plain;
    for (char& c : s) c = char(std::uint8_t(c) ^ kKey);
    return s;
}

// Every field is non-zero, so a read that leaves any field untouched, or fails without clearing
// it, shows up.
LevelRecord Junk() {
    LevelRecord r;
    for (auto& row : r.Cells)
        for (auto& cell : row) cell = 77;
    r.TimeLimit = r.PowerSetting = r.PictureSetNo = 9;
    r.PlacementText = "x1\r\n";
    return r;
}

// True only when every cell and each setting are zero and the text is empty; the failed-read test
// uses it.
bool IsEmpty(const LevelRecord& r) {
    for (const auto& row : r.Cells)
        for (std::uint8_t cell : row)
            if (cell) return false;
    return r.TimeLimit == 0 && r.PowerSetting == 0 && r.PictureSetNo == 0 && r.PlacementText.empty();
}

// Rows print from 1 and columns from 0, the way the test texts name cells.
void ExpectSameRecord(const LevelRecord& got, const LevelRecord& want) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(int(got.Cells[r][c]), int(want.Cells[r][c])) << "row " << r + 1 << " column " << c;
    EXPECT_EQ(int(got.TimeLimit), int(want.TimeLimit));
    EXPECT_EQ(int(got.PowerSetting), int(want.PowerSetting));
    EXPECT_EQ(int(got.PictureSetNo), int(want.PictureSetNo));
    EXPECT_EQ(got.PlacementText, want.PlacementText);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// ---- sources for the packer --------------------------------------------------------------------

const char kLevelBytes[] = "time 60\npower 0\ntheme 1\n";  // lines 1 to 3

// n rows of ten empty cells, one row per line.
std::string EmptyRows(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) rows += ". . . . . . . . . .\n";
    return rows;
}

// Lines 1 to 14: the level bytes and an empty layout.
std::string PlainLevel() { return kLevelBytes + std::string("layout\n") + EmptyRows(10); }

}  // namespace

// ---- records -----------------------------------------------------------------------------------

TEST(LevelFile, PackedRecordsReadBackWhereverTheyStand) {
    std::vector<LevelRecord> records(3);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) records[k].Cells[r][c] = std::uint8_t((r * 10 + c) * (k + 1) + k);
    records[0].Cells[9][9] = 255;
    records[0].PlacementText = "z\r\n";
    // Record 1 starts again from a default record, so its cells are the default instead of the
    // pattern.
    records[1] = {};
    records[1].TimeLimit = 255;
    records[1].PowerSetting = 80;
    records[1].PictureSetNo = 9;
    // Negative numbers in the text are plain characters and are stored as written.
    records[1].PlacementText = "x2\r\n-10\r\n40\r\n2\r\n1\r\n2\r\n300\r\n2\r\n160\r\n125\r\nz\r\n";
    records[2].TimeLimit = 1;
    records[2].PlacementText = "x1\r\n20\r\n24\r\n1\r\n9\r\n200\r\n0\r\nZ\r\n";

    const std::string file = testing::TempDir() + "gorbin_levels_roundtrip.cm";
    std::string bytes;
    for (const LevelRecord& r : records) bytes += PackLevelRecord(r);
    ASSERT_EQ(bytes.size(), 3u * LevelFile::RecordSize);
    ASSERT_TRUE(WriteFileBytes(file, bytes));
    // Reading out of order checks that each read finds its record by index alone. Each read starts
    // from Junk, so all fields must be overwritten.
    for (int k : {2, 0, 1}) {
        SCOPED_TRACE(k);
        LevelRecord read = Junk();
        ASSERT_TRUE(ReadLevelRecord(file, k, read));
        ExpectSameRecord(read, records[k]);
    }
    std::remove(file.c_str());
}

TEST(LevelFile, StoredRecordIsScrambledWithUnusedBytesZero) {
    LevelRecord record;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) record.Cells[r][c] = std::uint8_t(1 + r * 10 + c);
    record.TimeLimit = 61;
    record.PowerSetting = 62;
    record.PictureSetNo = 63;
    record.PlacementText = "x1\r\n5\r\nz\r\n";
    const std::string stored = PackLevelRecord(record);
    ASSERT_EQ(stored.size(), std::size_t(LevelFile::RecordSize));

    // The text starts at PlacementOffset. For this 10-byte text, textEnd is 175 + 10 = 185, and
    // byte 184 holds its last '\n'.
    const std::size_t textEnd = LevelFile::PlacementOffset + record.PlacementText.size();
    struct Byte { std::size_t At; int Stored; const char* What; };
    // Each row takes 16 bytes, ten cells then six zero bytes, so row 10 starts at 16 * 9 = 144.
    // Bytes 159 to 171 are zero and 172 to 174 hold the three settings. The 8000-byte text area
    // runs from 175 to 8174, and zero bytes follow up to 8192.
    const Byte bytes[] = {
        {0, 1 ^ kKey, "row 1, column 0"},
        {9, 10 ^ kKey, "row 1, column 9"},
        {10, 0, "row 1 padding"},
        {15, 0, "row 1 padding, last"},
        {16, 11 ^ kKey, "row 2, column 0"},
        {16 * 9 + 9, 100 ^ kKey, "row 10, column 9"},
        {16 * 9 + 10, 0, "row 10 padding"},
        {159, 0, "first ignored byte"},
        {171, 0, "last ignored byte"},
        {172, 61 ^ kKey, "TimeLimit"},
        {173, 62 ^ kKey, "PowerSetting"},
        {174, 63 ^ kKey, "PictureSetNo"},
        {175, 'x' ^ kKey, "text start"},
        {textEnd - 1, '\n' ^ kKey, "text end"},
        {textEnd, 0, "after the text"},
        {8174, 0, "end of the text area"},
        {8175, 0, "first trailing byte"},
        {8192, 0, "last trailing byte"},
    };
    // Cast through uint8_t so bytes with the top bit set compare as 0 to 255 and not as negative
    // char values.
    for (const Byte& b : bytes) EXPECT_EQ(int(std::uint8_t(stored[b.At])), b.Stored) << b.What;
}

TEST(LevelFile, TextEndsTwoBytesAfterTheFirstTerminatorAndNeverBeyondTheArea) {
    struct Case {
        const char* What;
        std::string Area;  // unscrambled text area as stored; below 8000 bytes the file ends there
        std::string Text;
    };
    // 7997 filler bytes leave the last three of the 8000 for the terminator cases.
    const std::string fill7997 = Repeat('a', 7997);
    // The text ends two bytes after the first 'z' or 'Z', wherever it stands. In "xyz\r\nz" the
    // first one is at index 2, so the text is the five bytes "xyz\r\n". A terminator at byte 7998
    // or later would end past the area, so the text stops at 8000 bytes.
    const std::vector<Case> cases = {
        {"z", "x1\r\n5\r\nz\r\nx1\r\n" + Repeat('a', 7987), "x1\r\n5\r\nz\r\n"},
        {"Z", "ab\r\nZ\r\nz\r\n" + Repeat('a', 7991), "ab\r\nZ\r\n"},
        {"first one inside a line", "xyz\r\nz\r\n" + Repeat('a', 7992), "xyz\r\n"},
        {"terminator three bytes from the end", fill7997 + "zbc", fill7997 + "zbc"},
        {"terminator two bytes from the end", fill7997 + "azb", fill7997 + "azb"},
        {"terminator in the last byte", fill7997 + "aaZ", fill7997 + "aaZ"},
        {"no terminator", Repeat('a', 8000), Repeat('a', 8000)},
        {"short area ending in the terminator", "x1\r\nz", "x1\r\nz"},
        {"short area one byte after it", "x1\r\nz\r", "x1\r\nz\r"},
        {"short area without terminator", "x1\r\n7", "x1\r\n7"},
        {"empty area", "", ""},
    };
    const std::string file = testing::TempDir() + "gorbin_levels_terminator.cm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A full area is followed by the unused tail and a record of terminators that must not
        // be read as part of the text.
        std::string bytes = std::string(LevelFile::PlacementOffset, '\0') + Scrambled(c.Area);
        // Only a full area is followed by the trailing bytes and a whole record of scrambled 'z'.
        // A read running past 8000 bytes would take them into the text.
        if (c.Area.size() == std::size_t(LevelFile::PlacementSize))
            bytes += Scrambled(Repeat('z', LevelFile::RecordSize - LevelFile::PlacementOffset -
                                               LevelFile::PlacementSize + LevelFile::RecordSize));
        ASSERT_TRUE(WriteFileBytes(file, bytes));
        LevelRecord read = Junk();
        ASSERT_TRUE(ReadLevelRecord(file, 0, read));
        // Comparing sizes first prints the two lengths when a long text differs.
        EXPECT_EQ(read.PlacementText.size(), c.Text.size());
        EXPECT_EQ(read.PlacementText, c.Text);
    }
    std::remove(file.c_str());
}

TEST(LevelFile, MissingOrShortFileGivesFalseAndAnEmptyRecord) {
    LevelRecord one;
    one.Cells[0][0] = 5;
    one.TimeLimit = 60;
    one.PlacementText = "z\r\n";
    const std::string record = PackLevelRecord(one);
    struct Case {
        const char* What;
        std::optional<std::string> Bytes;  // none: no file at all
        int Index;
    };
    // A record needs all its bytes up to the text start. A 174-byte file is one byte short, and so
    // is RecordSize + 174 bytes for index 1.
    const Case cases[] = {
        {"missing file", std::nullopt, 0},
        {"empty file", std::string(), 0},
        {"file ending one byte before the text", record.substr(0, LevelFile::PlacementOffset - 1), 0},
        {"file ending inside the layout", record.substr(0, 100), 0},
        {"record after the last", record, 1},
        {"next record ending before its text", record + record.substr(0, 174), 1},
        {"negative index", record, -1},
    };
    const std::string file = testing::TempDir() + "gorbin_levels_short.cm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Removing first keeps the missing-file case missing and drops the previous case's bytes.
        std::remove(file.c_str());
        if (c.Bytes) {
            ASSERT_TRUE(WriteFileBytes(file, *c.Bytes));
        }
        LevelRecord read = Junk();
        EXPECT_FALSE(ReadLevelRecord(file, c.Index, read));
        // A failed read still resets every field, so no Junk is left over.
        EXPECT_TRUE(IsEmpty(read));
    }
    std::remove(file.c_str());
}

TEST(LevelFile, SplitLinesBreaksAtCrLfOrLf) {
    struct Case {
        std::string Text;
        std::vector<std::string> Lines;
    };
    // Breaks at CR LF or LF, and a break at the very end adds no empty line. A lone CR stays in
    // its line: "a\rb\r\n" is one line, and "x1\r\nz\r" ends in "z\r".
    const Case cases[] = {
        {"", {}},
        {"z", {"z"}},
        {"\r\n", {""}},
        {"x1\r\n20\r\nz\r\n", {"x1", "20", "z"}},
        {"x1\n20\nz", {"x1", "20", "z"}},
        {"a\r\n\r\nb\n\nc", {"a", "", "b", "", "c"}},
        {"a\rb\r\n", {"a\rb"}},
        {"x1\r\nz\r", {"x1", "z\r"}},
    };
    // PrintToString shows control characters escaped when a case fails.
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.Text), c.Lines) << testing::PrintToString(c.Text);
}

// ---- gorbin-data levels ------------------------------------------------------------------------

TEST(LevelPacker, FixtureFolderBecomesAllRecords) {
    const std::string out = TempFolder("pack") + "/levels.out";
    int status = 0;
    const std::string log = test_files::RunDataTool("levels '" + kFixtures + "' '" + out + "'", status);
    ASSERT_EQ(status, 0) << log;
    // The output holds every record however few sources the folder has. Records without a source
    // read back empty with the text "z\r\n", like indices 4 and 119.
    ASSERT_EQ(fs::file_size(out), std::uintmax_t(LevelFile::Records) * LevelFile::RecordSize);

    // Row counts from 1 and Column from 0, as ExpectSameRecord prints them.
    struct Cell { int Row, Column, Value; };
    struct Expected {
        int Index;
        int Time, Power, Theme;
        std::vector<Cell> Cells;  // every other cell is empty
        std::string Text;
    };
    std::vector<Cell> allKinds;
    // Row 1 gets values 1 to 9 in columns 0 to 8.
    for (int v = 1; v <= 9; ++v) allKinds.push_back({1, v - 1, v});
    // allKinds.size() - 9 is 0 for the first of these, so row 2 holds 10, 11, 12, 13, 14, 15, 19
    // and 255 in columns 0 to 7.
    for (int v : {10, 11, 12, 13, 14, 15, 19, 255}) allKinds.push_back({2, int(allKinds.size()) - 9, v});
    // Row 3, columns 0 and 1, hold 1, and row 10, column 9, holds 12. That is why the list test
    // counts 1:3 and 12:2 for this level.
    allKinds.insert(allKinds.end(), {{3, 0, 1}, {3, 1, 1}, {10, 9, 12}});
    // Each enemy becomes its header and values, one per CR LF line, with negatives such as -7 kept
    // as written, and each text ends in "z\r\n".
    const Expected levels[] = {
        {0, 60, 0, 1, {{1, 3, 1}, {1, 4, 1}, {1, 5, 2}}, "x1\r\n92\r\n48\r\n2\r\n1\r\n300\r\n1\r\nz\r\n"},
        {1, 255, 80, 7, {{10, 0, 3}, {10, 9, 4}},
         "x4\r\n100\r\n50\r\n5\r\n120\r\n3\r\n4\r\n2\r\n1\r\n0\r\n250\r\n140\r\n-7\r\n75\r\n"
         "x1\r\n20\r\n24\r\n1\r\n9\r\n200\r\n0\r\n"
         "x3\r\n60\r\n70\r\n3\r\n2\r\n4\r\n350\r\n3\r\n-1\r\n5\r\n50\r\n"
         "x2\r\n-10\r\n40\r\n2\r\n1\r\n2\r\n300\r\n2\r\n160\r\n125\r\n"
         "z\r\n"},
        {2, 120, 100, 0, allKinds, "x2\r\n44\r\n96\r\n1\r\n0\r\n1\r\n250\r\n1\r\n150\r\n50\r\nz\r\n"},
        {3, 30, 50, 2, {{1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 2}, {1, 5, 2}, {1, 6, 2}, {1, 7, 2}, {1, 8, 2}},
         "z\r\n"},
        {4, 0, 0, 0, {}, "z\r\n"},
        {119, 0, 0, 0, {}, "z\r\n"},
    };
    for (const Expected& e : levels) {
        SCOPED_TRACE(e.Index);
        LevelRecord want;
        for (const Cell& c : e.Cells) want.Cells[c.Row - 1][c.Column] = std::uint8_t(c.Value);
        want.TimeLimit = std::uint8_t(e.Time);
        want.PowerSetting = std::uint8_t(e.Power);
        want.PictureSetNo = std::uint8_t(e.Theme);
        want.PlacementText = e.Text;
        LevelRecord read;
        ASSERT_TRUE(ReadLevelRecord(out, e.Index, read));
        ExpectSameRecord(read, want);
    }
    LevelRecord beyond;
    // Index Records, one past the last, cannot be read.
    EXPECT_FALSE(ReadLevelRecord(out, LevelFile::Records, beyond));
}

TEST(LevelPacker, RefusesBadSourcesWithFileAndLine) {
    struct Case {
        const char* What;
        std::string Source;
        int Line;
        std::string Reason;
    };
    const std::string rows3 = EmptyRows(3);
    // Each of these lines packs to "x4\r\n" and 13 values of "-2147483648\r\n", which is 4 + 13 *
    // 13 = 173 bytes.
    const std::string x4 = "x4" + [] {
        std::string v;
        for (int i = 0; i < 13; ++i) v += " -2147483648";
        return v;
    }() + "\n";
    std::string crowded = PlainLevel();
    for (int i = 0; i < 50; ++i) crowded += x4;
    const std::vector<Case> cases = {
        {"time too large", "time 256\npower 0\ntheme 1\nlayout\n" + EmptyRows(10), 1,
         "time needs one value from 0 to 255"},
        {"power without value", "time 6\npower\ntheme 1\nlayout\n" + EmptyRows(10), 2,
         "power needs one value from 0 to 255"},
        {"theme with two values", "time 6\npower 0\ntheme 1 2\nlayout\n" + EmptyRows(10), 3,
         "theme needs one value from 0 to 255"},
        {"negative time", "time -1\npower 0\ntheme 1\nlayout\n" + EmptyRows(10), 1,
         "time needs one value from 0 to 255"},
        {"time twice", PlainLevel() + "\ntime 5\n", 16, "time given twice (first on line 1)"},
        {"layout twice", PlainLevel() + "layout\n" + EmptyRows(10), 15, "layout given twice (first on line 4)"},
        {"no theme", "time 60\npower 0\nlayout\n" + EmptyRows(10) + "# end\n", 14, "no theme line"},
        {"no layout", kLevelBytes, 3, "no layout line"},
        {"layout with a value", std::string(kLevelBytes) + "layout 3\n" + EmptyRows(10), 4,
         "layout takes no values; its 10 rows follow on the next lines"},
        {"layout cut short", std::string(kLevelBytes) + "layout\n" + rows3 + "\n# done\n", 4,
         "layout has 3 rows, expected 10"},
        {"row of nine", std::string(kLevelBytes) + "layout\n" + rows3 + ". . . . . . . . .\n" + EmptyRows(6), 8,
         "layout row 4 has 9 cells, expected 10"},
        {"row of eleven after a comment", std::string(kLevelBytes) + "layout\n# top\n" +
                                              ". . . . . . . . . . 1\n" + EmptyRows(9), 6,
         "layout row 1 has 11 cells, expected 10"},
        {"cell above 255", std::string(kLevelBytes) + "layout\n" + rows3 + ". . 256 . . . . . . .\n" + EmptyRows(6), 8,
         "cell \"256\" is not . or 0 to 255"},
        {"cell that is a word", std::string(kLevelBytes) + "layout\n" + "1 1 red . . . . . . .\n" + EmptyRows(9), 5,
         "cell \"red\" is not . or 0 to 255"},
        {"enemy row swallowed by a short layout", std::string(kLevelBytes) + "layout\n" + EmptyRows(9) +
                                                      "x1 20 24 1 1 300 1\n", 14,
         "layout row 10 has 7 cells, expected 10"},
        {"x1 short", PlainLevel() + "x1 20 24 1 1 300\n", 15, "x1 needs 6 values, got 5"},
        {"x2 short", PlainLevel() + "x2 1 2 3 4 5 6 7 8\n", 15, "x2 needs 9 values, got 8"},
        {"x3 long", PlainLevel() + "x3 1 2 3 4 5 6 7 8 9 10 11\n", 15, "x3 needs 10 values, got 11"},
        {"x4 short", PlainLevel() + "x4 1 2 3 4 5 6 7 8 9 10 11 12\n", 15, "x4 needs 13 values, got 12"},
        {"value that is a word", PlainLevel() + "x1 20 24 1 1 abc 1\n", 15, "\"abc\" is not a 32-bit integer"},
        {"value beyond 32 bits", PlainLevel() + "x1 20 24 2147483648 1 300 1\n", 15,
         "\"2147483648\" is not a 32-bit integer"},
        {"upper-case header", PlainLevel() + "X1 20 24 1 1 300 1\n", 15,
         "\"X1\" is not time, power, theme, layout or x1 to x4"},
        {"unknown header", PlainLevel() + "x5 20 24 1 1 300 1\n", 15,
         "\"x5\" is not time, power, theme, layout or x1 to x4"},
        // 46 records of 173 bytes and the terminator fit in 8000 bytes; the 47th does not.
        {"too many enemies", crowded, 14 + 47, "enemy records take more than 8000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string dir = TempFolder("refuse");
        // A valid 001.lvl stands beside the case's 007.lvl, so the error must name the right file
        // among several.
        ASSERT_TRUE(WriteFileBytes(dir + "/001.lvl", PlainLevel()));
        ASSERT_TRUE(WriteFileBytes(dir + "/007.lvl", c.Source));
        const std::string out = dir + "/levels.out";
        int status = 0;
        const std::string log = test_files::RunDataTool("levels '" + dir + "' '" + out + "'", status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(log.find("007.lvl:" + std::to_string(c.Line) + ": " + c.Reason + "\n"), std::string::npos)
            << log;
        // A refused run writes no output file.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(LevelPacker, RefusesFoldersWithoutOrWithTooManyLevels) {
    struct Case {
        const char* What;
        std::function<std::string()> Folder;
        std::string Message;
    };
    const Case cases[] = {
        {"missing folder", [] { return TempFolder("nofolder") + "/missing"; }, "cannot list"},
        {"no level sources", [] {
             const std::string dir = TempFolder("nosources");
             WriteFileBytes(dir + "/001.txt", PlainLevel());
             return dir;
         }, "no *.lvl files in"},
        {"121 levels", [] {
             const std::string dir = TempFolder("toomany");
             // Names 1001 to 1121 give 121 sources, one more than the game's 120 levels.
             for (int i = 1; i <= 121; ++i) WriteFileBytes(dir + "/" + std::to_string(1000 + i) + ".lvl", PlainLevel());
             return dir;
         }, "121 level files, the game has 120 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string dir = c.Folder();
        // A separate fresh folder for the output, so a leftover file cannot pass for a written
        // one.
        const std::string out = TempFolder("refused_out") + "/levels.out";
        int status = 0;
        const std::string log = test_files::RunDataTool("levels '" + dir + "' '" + out + "'", status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(log.find(c.Message), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(out));
    }
}

// ---- gorbin-data list --------------------------------------------------------------------------

TEST(LevelPacker, ListShowsOneLinePerLevel) {
    const std::string dir = TempFolder("list");
    int status = 0;
    // Not named like the game's file: known by being whole records.
    const std::string out = dir + "/fixtures.dat";
    // The comma operator runs the tool before status is read, so the assertion compares this run's
    // exit status.
    ASSERT_EQ((test_files::RunDataTool("levels '" + kFixtures + "' '" + out + "'", status), status), 0);

    // stones counts each non-zero cell value across the layout: level 1 has cells 1, 1 and 2,
    // which gives "1:2 2:1". enemies counts records by header.
    std::string want =
        "1 time 60 power 0 theme 1 stones 1:2 2:1 enemies x1:1\n"
        "2 time 255 power 80 theme 7 stones 3:1 4:1 enemies x1:1 x2:1 x3:1 x4:1\n"
        "3 time 120 power 100 theme 0 stones 1:3 2:1 3:1 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:2 13:1 "
        "14:1 15:1 19:1 255:1 enemies x2:1\n"
        "4 time 30 power 50 theme 2 stones 2:9 enemies none\n";
    for (int n = 5; n <= LevelFile::Records; ++n)
        want += std::to_string(n) + " time 0 power 0 theme 0 stones none enemies none\n";
    const std::string listed = test_files::RunDataTool("list '" + out + "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listed, want);
}

TEST(LevelPacker, ListTellsTheLevelFileFromSoundSetsSharingItsName) {
    LevelRecord level;
    level.Cells[0][0] = 1;
    level.TimeLimit = 40;
    level.PlacementText = "x1\r\n20\r\n24\r\n1\r\n1\r\n300\r\n1\r\nz\r\n";
    const std::string one = PackLevelRecord(level);
    std::string soundSet;
    ASSERT_TRUE(ReadFileBytes(kDataDir + "/em.cm", soundSet));
    const std::string levelLine = "1 time 40 power 0 theme 0 stones 1:1 enemies x1:1\n";
    struct Case {
        const char* What;
        std::string Name, Bytes;
        int Status;
        std::string Output;  // expected at the start of what is printed
    };
    // A file named stm.cm, in either case, lists records as far as they reach their text start.
    // One record plus a cut at PlacementOffset lists two levels, the second without enemies.
    // Shorter cuts, or another name without whole records, make the tool fail. Sound-set bytes
    // under that name are still listed as a sound set.
    const Case cases[] = {
        {"level file with a record cut where its text starts", "stm.cm",
         one + one.substr(0, LevelFile::PlacementOffset), 0,
         levelLine + "2 time 40 power 0 theme 0 stones 1:1 enemies none\n"},
        {"upper-case name", "STM.CM", one.substr(0, 300), 0, levelLine},
        {"named like the level file but too short", "stm.cm", one.substr(0, 100), 1, "gorbin-data: "},
        {"sound set named like the level file", "stm.cm", soundSet, 0, "0 \""},
        {"other name and not whole records", "levels.bin", one + "x", 1, "gorbin-data: "},
    };
    const std::string dir = TempFolder("listkinds");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = dir + "/" + c.Name;
        ASSERT_TRUE(WriteFileBytes(file, c.Bytes));
        int status = 0;
        const std::string listed = test_files::RunDataTool("list '" + file + "'", status);
        EXPECT_EQ(status, c.Status);
        EXPECT_EQ(listed.substr(0, c.Output.size()), c.Output) << listed;
        if (c.Status) {
            // A failure message names the file the tool could not list.
            EXPECT_NE(listed.find(c.Name), std::string::npos) << listed;
        }
        // All cases share one folder, so each file is removed before the next case.
        fs::remove(file);
    }
}

// ---- the shipped levels ------------------------------------------------------------------------

namespace {

struct Placed {
    std::string Header;
    std::vector<int> Values;
};

// Values per record header, as the packer requires them.
const std::pair<const char*, int> kRecordSizes[] = {{"x1", 6}, {"x2", 9}, {"x3", 10}, {"x4", 13}};

// A line equal to a header takes the next lines as its values, which are then skipped. Other
// lines, such as the terminator, are passed over. A text that ends early leaves Values short, and
// the count check in the test catches that.
std::vector<Placed> EnemiesOf(const LevelRecord& level) {
    std::vector<Placed> enemies;
    const std::vector<std::string> lines = SplitLines(level.PlacementText);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const auto& [header, count] : kRecordSizes)
            if (lines[i] == header) {
                Placed p{header, {}};
                for (int k = 1; k <= count && i + k < lines.size(); ++k) p.Values.push_back(std::stoi(lines[i + k]));
                enemies.push_back(p);
                // The loop's own ++i then steps past the last value.
                i += count;
                break;
            }
    return enemies;
}

// Strict overlap of [ax, ax + aw) x [ay, ay + ah) and the other box.
bool Overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    // Boxes that only touch do not overlap: [20, 44) and [44, 68) fail the test 44 < 44.
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

}  // namespace

TEST(ShippedLevels, EveryRecordIsThereAndTheFirstLevelsArePlayable) {
    const std::string file = kDataDir + "/stm.cm";
    ASSERT_EQ(fs::file_size(file), std::uintmax_t(LevelFile::Records) * LevelFile::RecordSize);
    // The geometry the checks below assume: 24-pixel cells, column 0 at x 20 and the floor at y
    // 280.
    constexpr int kCell = 24, kMapX = 20, kFloorY = 280;
    // The first levels have standing guards only, firing straight down, each with a free way
    // up from the floor; later guards may be walled in and have to be dug out.
    constexpr int kFirstLevels = 4;
    int authored = 0;
    for (int index = 0; index < LevelFile::Records; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        LevelRecord level;
        ASSERT_TRUE(ReadLevelRecord(file, index, level));
        const std::vector<Placed> enemies = EnemiesOf(level);
        bool stones = false;
        for (const auto& row : level.Cells)
            for (int c = 0; c < 9; ++c) stones |= row[c] >= 1 && row[c] <= 12;
        // A level with neither stones nor enemies is left unchecked, but the final count requires
        // every record to be authored.
        if (!stones && enemies.empty()) continue;
        ++authored;

        EXPECT_TRUE(stones) << "nothing to throw";
        EXPECT_FALSE(enemies.empty()) << "cleared before it starts";
        EXPECT_GE(level.TimeLimit, 30);
        EXPECT_LE(level.TimeLimit, 99) << "the clock shows two digits";
        EXPECT_LE(level.PictureSetNo, 9) << "there are ten picture sets";
        EXPECT_TRUE(level.PlacementText.ends_with("z\r\n"));
        for (int r = 0; r < 10; ++r) EXPECT_EQ(level.Cells[r][9], 0) << "hidden stone in row " << r + 1;

        for (std::size_t e = 0; e < enemies.size(); ++e) {
            const Placed& p = enemies[e];
            // Every Placed came from a kRecordSizes header, so this lookup always finds its count.
            const int count = std::find_if(std::begin(kRecordSizes), std::end(kRecordSizes),
                                           [&](const auto& k) { return p.Header == k.first; })->second;
            ASSERT_EQ(int(p.Values.size()), count);
            if (index < kFirstLevels) {
                ASSERT_EQ(p.Header, "x1") << "the first levels have standing enemies only";
                EXPECT_EQ(p.Values[5], 1) << "fires straight down";
            }
            // A builder is three cells wide and high.
            const int w = p.Header == "x4" ? 72 : 24, h = p.Header == "x4" ? 72 : 23;
            const int x = p.Values[0], y = p.Values[1];
            SCOPED_TRACE("enemy at " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_GE(x, kMapX);
            // x + w may reach 20 + 9 * 24 = 236, so a 24-wide enemy stands at x 212 at most.
            EXPECT_LE(x + w, kMapX + 9 * kCell);
            EXPECT_GE(y, 0);
            // The box must end by y 256, one cell above the floor.
            EXPECT_LE(y + h, kFloorY - kCell) << "too close to the hero";
            bool openColumn = false;
            for (int c = 0; c < 9; ++c) {
                // Each column box spans y 0 to 264, so an enemy overlaps exactly the columns its x
                // range reaches. Row r's cell lies at y r * 24.
                if (!Overlap(x, y, w, h, kMapX + c * kCell, 0, kCell, 11 * kCell)) continue;
                bool clear = true;
                for (int r = 1; r <= 10; ++r) {
                    // Worked case: an x1 at 44, 144 spans only column 1, because column 0's [20,
                    // 44) only touches it. It ends at y 167, so rows 7 to 10, at y 168 and below,
                    // count as below it.
                    const bool below = r * kCell >= y + h;
                    const bool stone = level.Cells[r - 1][c] != 0;
                    EXPECT_FALSE(stone && Overlap(x, y, w, h, kMapX + c * kCell, r * kCell, kCell, kCell))
                        << "inside the stone of row " << r << ", column " << c;
                    // A column stays clear unless a stone lies below the enemy; stones above it do
                    // not close it.
                    clear &= !(stone && below);
                }
                openColumn |= clear;
            }
            if (index < kFirstLevels) {
                EXPECT_TRUE(openColumn) << "no free way up from the floor";
            }
            // Each enemy is checked against every earlier one, so each pair is tested once.
            for (std::size_t o = 0; o < e; ++o) {
                const Placed& q = enemies[o];
                const int qw = q.Header == "x4" ? 72 : 24, qh = q.Header == "x4" ? 72 : 23;
                EXPECT_FALSE(Overlap(x, y, w, h, q.Values[0], q.Values[1], qw, qh)) << "on top of another enemy";
            }
        }
    }
    // Every record must have stones or enemies, so no level is left blank.
    EXPECT_EQ(authored, LevelFile::Records) << "every level is designed";
}
