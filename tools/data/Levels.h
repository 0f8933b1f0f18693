// SPDX-License-Identifier: GPL-3.0-or-later
// Listing a level file; the sources and packing are in data/LevelSource.h, shared with the game.
#pragma once

#include <ostream>
#include <string>

#include "data/LevelFile.h"
#include "data/LevelSource.h"

// Level files carry no magic: they are known by their name or by being whole records.
bool LooksLikeLevelFile(const std::string& path, const std::string& bytes);
// One line per record: number, level bytes, stone counts and enemy records by header.
bool ListLevelFile(const std::string& path, std::ostream& out, std::string& error);
