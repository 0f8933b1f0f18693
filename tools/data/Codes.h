// SPDX-License-Identifier: GPL-3.0-or-later
// The level-code list in assets/codes.txt (format in docs/levels.md) and the code file it makes.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// The game looks for its level codes under this name in Data/.
inline constexpr const char* kCodeFileName = "stc.cm";
// One code a level, and one more: the stage clear of the last level shows the code after it.
inline constexpr int kCodeCount = 121;

// Parses a code list; false with "path:line: reason" (or "path: reason" for the count) on any
// mistake. `codes` receives the codes in order, line 1's first.
bool ParseCodeList(const std::string& path, const std::string& text, std::vector<std::string>& codes,
                   std::string& error);
// The code file's bytes: every code scrambled, each followed by CR LF.
std::string PackCodeFile(const std::vector<std::string>& codes);

// Code files carry no magic: they are known by their name only.
bool LooksLikeCodeFile(const std::string& path, const std::string& bytes);
// One line per code: its line number (from 1) and the code as stored, unscrambled.
void ListCodeFile(const std::string& bytes, std::ostream& out);
