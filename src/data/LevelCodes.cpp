// SPDX-License-Identifier: GPL-3.0-or-later
// Level codes: one scrambled code a line in the code file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TForm1.h"
#include "data/CodeFile.h"
#include "data/LevelFile.h"

namespace {


// False when the file is missing.
bool ReadCodeLines(const std::string& dataDir, std::vector<std::string>& lines) {
    std::ifstream in(std::filesystem::path(dataDir) / "stc.cm", std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    lines = SplitLines(text.str());
    return true;
}

}  // namespace

std::uint32_t TForm1::LevelForCode(const std::string& code) {
    std::vector<std::string> lines;
    if (!ReadCodeLines(Machine.DataDir, lines)) {
        ShowMessage("File corrupt!\r\nPlease reinstall gorbin.", MsgKind::Error, {MsgButton::Abort});
        return 0;
    }
    const std::string wanted = CodeFile::UpperAscii(code);
    for (std::size_t i = 0; i < lines.size(); ++i)
        // A pack's code beyond its last level starts level 1, as an unknown code does.
        if (CodeFile::UpperAscii(CodeFile::Scramble(lines[i])) == wanted)
            return Pack.Levels && i >= std::size_t(Pack.Levels) ? 0 : std::uint32_t(2 * i);
    return 0;
}

std::string TForm1::CodeForLevel(int n) {
    std::vector<std::string> lines;
    std::string code;
    if (ReadCodeLines(Machine.DataDir, lines) && n >= 1 && std::size_t(n) <= lines.size())
        code = CodeFile::UpperAscii(CodeFile::Scramble(lines[std::size_t(n - 1)]));
    // A line that is no code the player could type back (damaged, or another file's) is as
    // corrupt as a missing one.
    if (code.empty() || code.size() > CodeFile::MaxCodeLength ||
        code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") != std::string::npos) {
        ShowMessage("File corrupt!\r\nPlease reinstall gorbin.", MsgKind::Error, {MsgButton::Abort});
        return "0";
    }
    return code;
}
