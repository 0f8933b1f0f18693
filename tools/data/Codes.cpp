// SPDX-License-Identifier: GPL-3.0-or-later
#include "Codes.h"

#include <filesystem>
#include <map>

#include "data/CodeFile.h"
#include "data/LevelFile.h"
#include "platform/NamedCollection.h"

namespace {

bool Typeable(char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }

// Why `code` cannot be stored or typed, or nothing when it is fine.
std::string Refusal(const std::string& code, const std::map<std::string, int>& earlier) {
    const std::string quoted = "\"" + code + "\"";
    if (code.find_first_not_of(' ') == std::string::npos) return "empty code: the line holds only spaces";
    for (char c : code)
        if (!Typeable(c))
            return "code " + quoted + " holds \"" + std::string(1, c) + "\"; codes take only A to Z and space";
    if (code.size() > CodeFile::MaxCodeLength)
        return "code " + quoted + " has " + std::to_string(code.size()) + " characters, at most " +
               std::to_string(CodeFile::MaxCodeLength) + " can be typed";
    if (code.front() == ' ' || code.back() == ' ')
        return "code " + quoted + " starts or ends with a space, which nobody sees on the screen";
    if (code == CodeFile::CheatPhrase) return "code " + quoted + " is the cheat phrase, not a level code";
    // Each character is scrambled on its own; one that came out as CR or LF would split a line in
    // the CR LF separated file that PackCodeFile writes.
    for (char c : code) {
        const char stored = CodeFile::Scramble(std::string(1, c))[0];
        if (stored == '\r' || stored == '\n')
            return "code " + quoted + ": \"" + std::string(1, c) + "\" would be stored as a line break (" +
                   (stored == '\r' ? "CR" : "LF") + ")";
    }
    if (const auto it = earlier.find(code); it != earlier.end())
        return "code " + quoted + " is already the code on line " + std::to_string(it->second);
    return {};
}

}  // namespace

// Lines are numbered from 1, counting blank and "#" lines, so messages point at the file's own
// lines. `codes` is left untouched on any failure and is assigned only after exactly kCodeCount
// codes pass.
bool ParseCodeList(const std::string& path, const std::string& text, std::vector<std::string>& codes,
                   std::string& error) {
    std::vector<std::string> found;
    std::map<std::string, int> lineOf;  // code -> its line in the list
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line.front() == '#') continue;
        const int number = int(i) + 1;
        if (const std::string why = Refusal(line, lineOf); !why.empty()) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        lineOf.emplace(line, number);
        found.push_back(line);
    }
    if (found.size() != std::size_t(kCodeCount)) {
        error = path + ": " + std::to_string(found.size()) + " codes, expected " + std::to_string(kCodeCount) +
                " (one a level and one after the last)";
        return false;
    }
    codes = std::move(found);
    return true;
}

std::string PackCodeFile(const std::vector<std::string>& codes) {
    std::string bytes;
    for (const std::string& code : codes) bytes += CodeFile::Scramble(code) + "\r\n";
    return bytes;
}

// The bytes are ignored: only the file name is compared, ignoring case.
bool LooksLikeCodeFile(const std::string& path, const std::string&) {
    return SameNameIgnoringCase(std::filesystem::path(path).filename().string(), kCodeFileName);
}

void ListCodeFile(const std::string& bytes, std::ostream& out) {
    const std::vector<std::string> lines = SplitLines(bytes);
    // The same Scramble that packs a code is applied to each stored line to show it as typed.
    for (std::size_t i = 0; i < lines.size(); ++i) out << i + 1 << ' ' << CodeFile::Scramble(lines[i]) << '\n';
}
