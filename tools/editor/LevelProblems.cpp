// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelProblems.h"

#include "LevelPicture.h"
#include "data/LevelSource.h"
#include "enemies/EnemyLooks.h"

using namespace LevelGeometry;

namespace {

// Packs runs the level's saved text through the packer's parser. "level" is only the name the
// parser uses in its messages, and the parsed record is thrown away.
bool Packs(const LevelDocument& level, std::string& error) {
    LevelRecord record;
    return ParseLevelSource("level", level.Save(), record, error);
}

// The first record the packer finds no room for, when the level packs without its enemies:
// -1 when they all fit or something else stops the packer.
int FirstEnemyWithoutRoom(const LevelDocument& level) {
    // This is only meaningful when the whole level fails to pack. The search keeps fit(fitting)
    // true and fit(failing) false. For example, with 10 records: 5 fits, 7 fails, 6 fits, and the
    // search stops at fitting = 6, the seventh record.
    LevelDocument some = level;
    auto fit = [&](std::size_t records) {
        some.Enemies.assign(level.Enemies.begin(), level.Enemies.begin() + std::ptrdiff_t(records));
        std::string error;
        return Packs(some, error);
    };
    // If the level fails even with no enemies, the cause lies elsewhere.
    if (!fit(0)) return -1;
    std::size_t fitting = 0, failing = level.Enemies.size();
    while (failing - fitting > 1) {
        const std::size_t middle = (fitting + failing) / 2;
        (fit(middle) ? fitting : failing) = middle;
    }
    // A record with the wrong number of values is refused for that, not for want of room.
    const EnemyEntry& first = level.Enemies[fitting];
    // A header not found in kEnemyHeaders also gives -1.
    for (const EnemyHeader& header : kEnemyHeaders)
        if (first.Header == header.Name) return int(first.Values.size()) == header.Values ? int(fitting) : -1;
    return -1;
}

}  // namespace

// Problems come in a fixed order: packing, no enemies, positions, then column 9.
std::vector<LevelProblem> FindLevelProblems(const LevelDocument& level) {
    std::vector<LevelProblem> problems;
    std::string error;
    if (!Packs(level, error)) {
        // The message counts enemies from 1, while the stored index counts from 0.
        if (const int first = FirstEnemyWithoutRoom(level); first >= 0)
            problems.push_back({"Too many enemies: from enemy " + std::to_string(first + 1) + " (" +
                                    level.Enemies[std::size_t(first)].Header + ") on they take more than the " +
                                    std::to_string(LevelFile::PlacementSize) +
                                    " bytes of enemy text a level holds, and the game refuses the level.",
                                first});
        else
            problems.push_back({"The level file would refuse it: " + error});
    }
    if (level.Enemies.empty())
        problems.push_back({"No enemy: the level is cleared as soon as it starts."});
    for (std::size_t i = 0; i < level.Enemies.size(); ++i) {
        const EnemyEntry& enemy = level.Enemies[i];
        // Records without coordinates are left to the packer's check.
        if (enemy.Values.size() < 2) continue;
        const long long x = enemy.Values[0], y = enemy.Values[1];
        // The whole sprite must fit: x runs from 0 to SurfaceWidth - EnemyLooks::Width, and y
        // likewise.
        if (x < 0 || y < 0 || x > SurfaceWidth - EnemyLooks::Width || y > SurfaceHeight - EnemyLooks::Height)
            problems.push_back({"Enemy " + std::to_string(i + 1) + " (" + enemy.Header + ") at " + std::to_string(x) +
                                    ", " + std::to_string(y) + " lies outside the play surface.",
                                int(i)});
    }
    // Column index Columns - 1 is the column DrawLevel never draws. The problem carries the row
    // and no enemy.
    for (int r = 0; r < LevelDocument::Rows; ++r)
        if (level.Cells[r][LevelDocument::Columns - 1])
            problems.push_back({"Row " + std::to_string(r + 1) +
                                    ": a stone in column 9, which is never shown but still stops shots.",
                                -1, r});
    return problems;
}
