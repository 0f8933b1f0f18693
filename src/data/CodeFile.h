// The code file: one level code a line, each character combined with one key byte; the
// line breaks (CR LF) are stored as they are.
#pragma once

#include <cstdint>
#include <string>

namespace CodeFile {

constexpr std::uint8_t CodeFileKey = 0x5C;

// Scrambling and unscrambling are the same operation.
inline std::string Scramble(std::string line) {
    for (char& c : line) c = char(std::uint8_t(c) ^ CodeFileKey);
    return line;
}

}  // namespace CodeFile
