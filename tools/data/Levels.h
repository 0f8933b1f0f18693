// SPDX-License-Identifier: GPL-3.0-or-later
// The level sources in assets/levels/ (format in docs/levels.md) and the level file they make.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "data/LevelFile.h"

// The game looks for its levels under this name in Data/.
inline constexpr const char* kLevelFileName = "stm.cm";

// Parses one level source; false with "path:line: reason" on any mistake.
bool ParseLevelSource(const std::string& path, const std::string& text, LevelRecord& out,
                      std::string& error);
// The *.lvl files in `dir` in name order; false with the reason when the folder cannot be
// listed, holds none or more than the game's 120.
bool LevelSourceFiles(const std::string& dir, std::vector<std::string>& files, std::string& error);
// Every *.lvl file in `dir`, in name order, as records 0, 1, 2...; the records after the last
// file are empty levels, so the result always holds all 120 records.
bool PackLevelFolder(const std::string& dir, std::string& bytes, std::string& error);

// Level files carry no magic: they are known by their name or by being whole records.
bool LooksLikeLevelFile(const std::string& path, const std::string& bytes);
// One line per record: number, level bytes, stone counts and enemy records by header.
bool ListLevelFile(const std::string& path, std::ostream& out, std::string& error);
