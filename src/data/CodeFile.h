// SPDX-License-Identifier: GPL-3.0-or-later
// The code file: one level code a line, each character combined with one key byte; the
// line breaks (CR LF) are stored as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace CodeFile {

constexpr std::uint8_t CodeFileKey = 0x5C;
// Typed on the level-code screen it turns on auto-fire, so no level may have it as its code.
constexpr const char* CheatPhrase = "MOON BRIDGE";
// The level-code screen takes at most this many characters.
constexpr std::size_t MaxCodeLength = 12;

// Codes compare in capitals; only the letters a to z change.
inline std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Scrambling and unscrambling are the same operation.
inline std::string Scramble(std::string line) {
    for (char& c : line) c = char(std::uint8_t(c) ^ CodeFileKey);
    return line;
}

}  // namespace CodeFile
