// SPDX-License-Identifier: GPL-3.0-or-later
// Level sources (format in docs/levels.md) and the level file a folder of them packs into.
#pragma once

#include <string>
#include <vector>

#include "data/LevelFile.h"

// The game looks for its levels under this name in Data/.
inline constexpr const char* kLevelFileName = "stm.cm";

// Parses one level source; false with "path:line: reason" on any mistake.
bool ParseLevelSource(const std::string& path, const std::string& text, LevelRecord& out,
                      std::string& error);
// The *.lvl files of `dir` in name order; none, or more than the game's 120 levels, is refused.
bool LevelSourceFiles(const std::string& dir, std::vector<std::string>& files, std::string& error);
// Every *.lvl file in `dir`, in name order, as records 0, 1, 2...; the records after the last
// file are empty levels, so the result always holds all 120 records. `levels`, when given,
// receives the number of files.
bool PackLevelFolder(const std::string& dir, std::string& bytes, std::string& error,
                     int* levels = nullptr);

// A folder of level sources the game plays in place of its built-in levels.
struct LevelPack {
    std::string Dir;    // its whole path, symbolic links and ".." resolved
    std::string Bytes;  // the packed level file, all 120 records
    int Levels = 0;     // the sources found; 0: no pack, the built-in levels are played
};
// Packs `dir` in memory; false with the reason (for a source, "path:line: reason").
bool LoadLevelPack(const std::string& dir, LevelPack& out, std::string& error);
// What a box says of a folder that does not pack, `error` being LoadLevelPack's reason.
std::string LevelPackRefused(const std::string& error);

// A pack's hall of fame and last level code live in a key of their own under this one.
inline constexpr const char* kPacksKey = "Software\\Zephsoft\\Gorbin\\Packs";
// The name of that key for the pack in `dir` (its whole path): the folder's name cut down to
// letters, digits, '-' and '_', a '-' and a hash of the whole path, such as "mypack-1a2b3c4d".
// Two folders of one name get keys of their own, and no folder's name reaches another key.
std::string LevelPackKeyName(const std::string& dir);
std::string LevelPackKey(const std::string& dir);
