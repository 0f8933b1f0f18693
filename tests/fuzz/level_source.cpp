// SPDX-License-Identifier: GPL-3.0-or-later
// A level source as players trade them in packs. Whatever the text, the parser either names a
// line of it with its reason, or gives a level whose packed record reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/LevelFile.h"
#include "data/LevelSource.h"

namespace {

void Check(bool good) {
    if (!good) std::abort();
}

bool SameLevel(const LevelRecord& a, const LevelRecord& b) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (a.Cells[r][c] != b.Cells[r][c]) return false;
    return a.TimeLimit == b.TimeLimit && a.PowerSetting == b.PowerSetting && a.PictureSetNo == b.PictureSetNo &&
           a.PlacementText == b.PlacementText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = "pack/001.lvl";
    LevelRecord level;
    std::string error;
    if (!ParseLevelSource(path, text, level, error)) {
        // "pack/001.lvl:LINE: reason", the line within the text.
        Check(error.starts_with(path + ":"));
        const std::size_t colon = error.find(": ", path.size() + 1);
        Check(colon != std::string::npos && colon + 2 < error.size());
        const std::string number = error.substr(path.size() + 1, colon - path.size() - 1);
        Check(!number.empty() && number.size() <= 10 &&
              number.find_first_not_of("0123456789") == std::string::npos);
        std::size_t lines = 0;
        for (std::size_t i = 0; i < size; ++i)
            if (text[i] == '\n' || i + 1 == size) ++lines;
        Check(std::stoull(number) >= 1 && std::stoull(number) <= std::max<std::size_t>(lines, 1));
        return 0;
    }
    // The enemy text fits its area, ends with the terminator and holds no other one.
    const std::string& enemies = level.PlacementText;
    Check(enemies.size() <= std::size_t(LevelFile::PlacementSize) && enemies.ends_with("z\r\n"));
    Check(enemies.find_first_of("zZ") == enemies.size() - 3);
    const std::string packed = PackLevelRecord(level);
    Check(packed.size() == std::size_t(LevelFile::RecordSize));
    LevelRecord back;
    Check(DecodeLevelRecord(packed, back) && SameLevel(level, back));
    return 0;
}
