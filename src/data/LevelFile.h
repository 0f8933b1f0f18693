// SPDX-License-Identifier: GPL-3.0-or-later
// The level file: 120 scrambled records of stone layout, level bytes and enemy records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace LevelFile {

constexpr int RecordSize = 8193;
constexpr int LayoutSize = 159;        // rows of 16 bytes, 10 cells used a row
constexpr int LayoutRowStride = 16;
constexpr int LevelBytesOffset = 172;  // TimeLimit, PowerSetting, PictureSetNo
constexpr int PlacementOffset = 175;
constexpr int PlacementSize = 8000;
constexpr int Records = 120;
// Every stored byte of the layout, the level bytes and the enemy text is combined with this.
constexpr std::uint8_t LevelFileKey = 0xB3;

}  // namespace LevelFile

// The enemy records of a level's enemy text: a header line, then its values one a line.
struct EnemyHeader {
    const char* Name;
    int Values;
};
// Value counts in the order the game reads them after each header.
inline constexpr EnemyHeader kEnemyHeaders[] = {{"x1", 6}, {"x2", 9}, {"x3", 10}, {"x4", 13}};

struct LevelRecord {
    std::uint8_t Cells[10][10] = {};  // [row - 1][column]: rows 1 to 10, columns 0 to 9
    std::uint8_t TimeLimit = 0, PowerSetting = 0, PictureSetNo = 0;
    // Unscrambled; ends with the terminator "z" or "Z" and the two bytes after it, or with the
    // last byte read when there is no terminator.
    std::string PlacementText;
};

// Reads record `index` of the file at `path`. False when the file is missing or ends before
// the enemy text; `out` is then an empty record (no stones, no enemies, level bytes 0).
bool ReadLevelRecord(const std::string& path, int index, LevelRecord& out);
// The same from a level file held in memory.
bool ReadLevelRecordFrom(const std::string& bytes, int index, LevelRecord& out);
// One record's stored bytes (at most 8193; the enemy text may be cut short) into `out`.
bool DecodeLevelRecord(std::string_view stored, LevelRecord& out);

// The 8193 stored bytes of one record. The enemy text must fit in 8000 bytes.
std::string PackLevelRecord(const LevelRecord& record);

// Lines of a text split at CR LF or LF; a last line without a break counts too.
std::vector<std::string> SplitLines(const std::string& text);
