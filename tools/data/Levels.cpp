// SPDX-License-Identifier: GPL-3.0-or-later
#include "Levels.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/NamedCollection.h"

namespace {

// Enemy records as the game walks them: values are skipped, a line starting with "z" ends the
// walk, and the last line is never taken for a header.
std::map<std::string, int> CountEnemies(const std::vector<std::string>& lines) {
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < lines.size();) {
        // compare(0, 2, h.Name) matches when the line's first two characters equal the whole
        // header name, so a header name longer than two characters never matches.
        for (const EnemyHeader& h : kEnemyHeaders)
            if (lines[i].compare(0, 2, h.Name) == 0) {
                ++counts[h.Name];
                i += h.Values;
                break;
            }
        ++i;
        // The stop test runs only after a step, so the first line is always examined; after that a
        // line is examined only when another line follows it and it does not start with 'z'.
        if (i + 1 >= lines.size() || lines[i].starts_with('z')) break;
    }
    return counts;
}

}  // namespace

bool LooksLikeLevelFile(const std::string& path, const std::string& bytes) {
    // Either test alone is enough; an empty file passes only by its name.
    return SameNameIgnoringCase(std::filesystem::path(path).filename().string(), kLevelFileName) ||
           (!bytes.empty() && bytes.size() % LevelFile::RecordSize == 0);
}

bool ListLevelFile(const std::string& path, std::ostream& out, std::string& error) {
    int index = 0;
    // Reads records by index until ReadLevelRecord fails, so the listing ends at the first record
    // it cannot read.
    for (LevelRecord record; ReadLevelRecord(path, index, record); ++index) {
        std::map<int, int> stones;
        // Counts non-zero cells by value; std::map keeps the values in ascending order for the
        // output.
        for (const auto& row : record.Cells)
            for (std::uint8_t cell : row)
                if (cell) ++stones[cell];
        out << index + 1 << " time " << int(record.TimeLimit) << " power " << int(record.PowerSetting)
            << " theme " << int(record.PictureSetNo) << " stones";
        if (stones.empty()) out << " none";
        for (const auto& [value, count] : stones) out << ' ' << value << ':' << count;
        out << " enemies";
        const std::map<std::string, int> enemies = CountEnemies(SplitLines(record.PlacementText));
        if (enemies.empty()) out << " none";
        for (const auto& [header, count] : enemies) out << ' ' << header << ':' << count;
        out << '\n';
    }
    // No record read at all means the file is too short even for record 0.
    if (index == 0) {
        error = "too short for a level record";
        return false;
    }
    return true;
}
