// SPDX-License-Identifier: GPL-3.0-or-later
// The code file as the level-code screen and the stage clear read it. Whatever the file holds,
// a code that CodeForLevel hands out can be typed and leads LevelForCode to that line or an
// earlier one holding the same code; anything else is "0" after the box.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGame.h"
#include "data/CodeFile.h"

namespace {

void Check(bool good) {
    if (!good) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchData scratch;
    static fuzz::HeadlessGame g(scratch.Dir());
    TForm1& game = *g.game;
    auto& boxes = g.platform.Boxes.Shown;
    scratch.Put("stc.cm", data, size);

    // The lines as the game splits them, counted the slow way.
    int lines = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '\n' || i + 1 == size) ++lines;

    for (int n : {-1, 0, 1, 2, lines, lines + 1, 121}) {
        boxes.clear();
        const std::string code = game.CodeForLevel(n);
        // Outside the file, or a line that is no code anyone could type: the box and "0".
        if (n < 1 || n > lines || !boxes.empty()) {
            Check(code == "0" && boxes.size() == 1);
            continue;
        }
        Check(!code.empty() && code.size() <= CodeFile::MaxCodeLength);
        Check(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") == std::string::npos);
        const std::uint32_t levelNo = game.LevelForCode(code);
        Check(boxes.empty() && levelNo % 2 == 0 && levelNo / 2 + 1 <= std::uint32_t(n));
        Check(game.CodeForLevel(int(levelNo / 2) + 1) == code);
    }
    boxes.clear();
    // A typed text of the player's: anything up to the screen's limit.
    const std::string typed(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 12));
    const std::uint32_t levelNo = game.LevelForCode(typed);
    Check(boxes.empty() && levelNo % 2 == 0 && levelNo / 2 < std::uint32_t(std::max(lines, 1)));
    return 0;
}
