// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/LevelSource.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "platform/SetFile.h"

namespace {

// Written after the last enemy entry, and alone as an empty level's placement text. Its three
// characters, without the '\0', count toward PlacementSize.
const char kTerminator[] = "z\r\n";

// Everything from the first '#' is dropped before splitting on whitespace. So "time 90 # slow"
// gives {"time", "90"}, and a line holding only a comment gives no words, just as a blank line
// does.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

template <class T>
bool ParseWhole(const std::string& s, T& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Parses into an int first, so 300 or -1 is refused instead of wrapping around into the byte.
bool ParseByte(const std::string& s, std::uint8_t& v) {
    int n = 0;
    if (!ParseWhole(s, n) || n < 0 || n > 255) return false;
    v = std::uint8_t(n);
    return true;
}

class SourceParser {
public:
    // Splits the text into lines and drops one trailing '\r' from each, so CRLF and LF sources
    // parse alike. A line's number is its index plus one.
    SourceParser(const std::string& path, const std::string& text) : path_(path) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }

    // Walks the lines with next_, which ReadLayout also advances past the layout rows. seen_ holds
    // the once-only keywords met so far. `out` is written only when the whole source is valid, so
    // a failure leaves the caller's record as it was.
    bool Parse(LevelRecord& out, std::string& error) {
        LevelRecord record;
        std::string text;
        for (next_ = 0; next_ < lines_.size();) {
            // The 1-based number is taken before next_ moves on.
            const int line = int(next_) + 1;
            const std::vector<std::string> words = Words(lines_[next_++]);
            if (words.empty()) continue;
            const std::string& key = words[0];
            if (key == "time" || key == "power" || key == "theme") {
                // A reference to the field the keyword names, so ParseByte writes the value
                // straight into the record for all three keywords.
                std::uint8_t& field = key == "time"    ? record.TimeLimit
                                      : key == "power" ? record.PowerSetting
                                                       : record.PictureSetNo;
                // The duplicate check comes before the value check, so a repeated keyword is
                // reported even when its value is also bad.
                if (!Once(key, line, error)) return false;
                if (words.size() != 2 || !ParseByte(words[1], field))
                    return Fail(line, key + " needs one value from 0 to 255", error);
            } else if (key == "layout") {
                if (!Once(key, line, error)) return false;
                if (words.size() != 1)
                    return Fail(line, "layout takes no values; its 10 rows follow on the next lines", error);
                // Leaves next_ after the tenth row, so the loop goes on with the line after the
                // layout.
                if (!ReadLayout(line, record, error)) return false;
            } else if (const EnemyHeader* header = FindHeader(key)) {
                const int given = int(words.size()) - 1;
                if (given != header->Values)
                    return Fail(line, key + " needs " + std::to_string(header->Values) + " values, got " +
                                          std::to_string(given), error);
                // The header name and each value go on their own CRLF-ended line. For a header
                // taking two values, "x1 3 -4" becomes "x1\r\n3\r\n-4\r\n".
                std::string entry = std::string(header->Name) + "\r\n";
                for (std::size_t i = 1; i < words.size(); ++i) {
                    std::int32_t v = 0;
                    if (!ParseWhole(words[i], v))
                        return Fail(line, "\"" + words[i] + "\" is not a 32-bit integer", error);
                    // The parsed value is written back out, so "007" is stored as "7".
                    entry += std::to_string(v) + "\r\n";
                }
                text += entry;
                // Checked after every entry with the terminator included, so the final text plus
                // kTerminator never exceeds PlacementSize.
                if (text.size() + sizeof kTerminator - 1 > std::size_t(LevelFile::PlacementSize))
                    return Fail(line, "enemy records take more than " +
                                          std::to_string(LevelFile::PlacementSize) + " bytes", error);
            } else {
                return Fail(line, "\"" + key + "\" is not time, power, theme, layout or x1 to x4", error);
            }
        }
        for (const char* key : {"time", "power", "theme", "layout"})
            if (!seen_.count(key))
                return Fail(std::max<int>(1, int(lines_.size())), std::string("no ") + key + " line", error);
        record.PlacementText = text + kTerminator;
        out = std::move(record);
        return true;
    }

private:
    // Exact, case-sensitive match against kEnemyHeaders. Null means the word is not an enemy
    // header.
    static const EnemyHeader* FindHeader(const std::string& word) {
        for (const EnemyHeader& h : kEnemyHeaders)
            if (word == h.Name) return &h;
        return nullptr;
    }

    // Always returns false so callers can write `return Fail(...)`. The message has the form
    // "path:line: why".
    bool Fail(int line, const std::string& why, std::string& error) const {
        error = path_ + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    bool Once(const std::string& key, int line, std::string& error) {
        // emplace never overwrites, so on a repeat it->second still holds the first line.
        const auto [it, fresh] = seen_.emplace(key, line);
        if (fresh) return true;
        return Fail(line, key + " given twice (first on line " + std::to_string(it->second) + ")", error);
    }

    // The next 10 lines that are not blank or comments.
    bool ReadLayout(int layoutLine, LevelRecord& record, std::string& error) {
        for (int row = 0; row < 10; ++row) {
            std::vector<std::string> cells;
            while (next_ < lines_.size() && (cells = Words(lines_[next_])).empty()) ++next_;
            // Running out of lines is reported on the layout keyword's line, with the number of
            // complete rows.
            if (next_ == lines_.size())
                return Fail(layoutLine, "layout has " + std::to_string(row) + " rows, expected 10", error);
            // Incrementing consumes the row and also gives its 1-based line number.
            const int line = int(++next_);
            if (cells.size() != 10)
                return Fail(line, "layout row " + std::to_string(row + 1) + " has " +
                                      std::to_string(cells.size()) + " cells, expected 10", error);
            for (int c = 0; c < 10; ++c) {
                // "." is shorthand for cell value 0.
                if (cells[c] == ".") {
                    record.Cells[row][c] = 0;
                } else if (!ParseByte(cells[c], record.Cells[row][c])) {
                    return Fail(line, "cell \"" + cells[c] + "\" is not . or 0 to 255", error);
                }
            }
        }
        return true;
    }

    std::string path_;
    std::vector<std::string> lines_;
    // Shared cursor into lines_, moved by both Parse and ReadLayout.
    std::size_t next_ = 0;
    std::map<std::string, int> seen_;  // keyword -> first line
};

// A default record whose placement text is only the terminator. It fills the slots after the last
// source.
LevelRecord EmptyLevel() {
    LevelRecord record;
    record.PlacementText = kTerminator;
    return record;
}

}  // namespace

bool ParseLevelSource(const std::string& path, const std::string& text, LevelRecord& out,
                      std::string& error) {
    // A new parser for each call, so seen_ and next_ start empty.
    return SourceParser(path, text).Parse(out, error);
}

// `files` is written only on success. No files at all, or more than LevelFile::Records, is
// refused.
bool LevelSourceFiles(const std::string& dir, std::vector<std::string>& files, std::string& error) {
    std::vector<std::string> found;
    if (!FilesEndingIn(dir, ".lvl", found, error)) return false;
    if (found.empty()) {
        error = "no *.lvl files in " + dir;
        return false;
    }
    if (found.size() > std::size_t(LevelFile::Records)) {
        error = dir + ": " + std::to_string(found.size()) + " level files, the game has " +
                std::to_string(LevelFile::Records) + " levels";
        return false;
    }
    files = std::move(found);
    return true;
}

// Each file is read and parsed in turn, and its packed record is appended. The first failure
// returns with that file's error and leaves `bytes` untouched.
bool PackLevelFolder(const std::string& dir, std::string& bytes, std::string& error, int* levels) {
    std::vector<std::string> files;
    if (!LevelSourceFiles(dir, files, error)) return false;

    std::string packed;
    for (const std::string& file : files) {
        std::string text;
        if (!ReadFileBytes(file, text, &error)) return false;
        LevelRecord record;
        if (!ParseLevelSource(file, text, record, error)) return false;
        packed += PackLevelRecord(record);
    }
    // LevelSourceFiles keeps the count at or below Records. With 3 files and 120 records, 117
    // empty levels follow.
    for (std::size_t i = files.size(); i < std::size_t(LevelFile::Records); ++i)
        packed += PackLevelRecord(EmptyLevel());
    bytes = std::move(packed);
    // `levels` is set only on success.
    if (levels) *levels = int(files.size());
    return true;
}

namespace {

// One spelling for one folder, however it was named: the key of its scores hangs on it.
std::string WholePath(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Uses the error_code overloads, so nothing here throws. If resolving symbolic links and ".."
    // fails, the absolute path is tidied lexically instead.
    fs::path whole = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    if (ec) whole = fs::absolute(dir, ec).lexically_normal();
    std::string text = whole.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// FNV-1a over the bytes: the same on every machine and in every build, unlike std::hash.
std::uint32_t PathHash(const std::string& bytes) {
    // 2166136261 and 16777619 are the 32-bit FNV offset basis and prime.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

bool LoadLevelPack(const std::string& dir, LevelPack& out, std::string& error) {
    LevelPack pack;
    // Dir gets the resolved spelling, while packing reads `dir` as given. `out` changes only on
    // success.
    pack.Dir = WholePath(dir);
    if (!PackLevelFolder(dir, pack.Bytes, error, &pack.Levels)) return false;
    out = std::move(pack);
    return true;
}

std::string LevelPackRefused(const std::string& error) {
    return "Level pack not opened...\r\nThis folder is not a level pack the game can play:\r\n" + error;
}

// The key name comes from the text after the last '/'. Only letters, digits, '-' and '_' are kept,
// up to 40 of them, and "pack" is used when none remain. "/levels/My Pack!" gives "MyPack-"
// followed by the hash of the whole string, so two spellings of one folder give two keys.
std::string LevelPackKeyName(const std::string& dir) {
    constexpr std::size_t kLongestName = 40;
    const std::size_t slash = dir.find_last_of('/');
    std::string name;
    for (char c : dir.substr(slash == std::string::npos ? 0 : slash + 1)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        if (kept && name.size() < kLongestName) name += c;
    }
    if (name.empty()) name = "pack";
    // Nine bytes hold eight zero-padded hex digits and the '\0'.
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", unsigned(PathHash(dir)));
    return name + "-" + hash;
}

// The pack's own key, joined under kPacksKey with a backslash.
std::string LevelPackKey(const std::string& dir) { return std::string(kPacksKey) + "\\" + LevelPackKeyName(dir); }
