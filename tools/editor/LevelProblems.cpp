// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelProblems.h"

#include "LevelPicture.h"
#include "data/LevelSource.h"
#include "enemies/EnemyLooks.h"

using namespace LevelGeometry;

std::vector<LevelProblem> FindLevelProblems(const LevelDocument& level) {
    std::vector<LevelProblem> problems;
    LevelRecord record;
    std::string error;
    if (!ParseLevelSource("level", level.Save(), record, error))
        problems.push_back({"The level file would refuse it: " + error});
    if (level.Enemies.empty())
        problems.push_back({"No enemy: the level is cleared as soon as it starts."});
    for (std::size_t i = 0; i < level.Enemies.size(); ++i) {
        const EnemyEntry& enemy = level.Enemies[i];
        if (enemy.Values.size() < 2) continue;
        const long long x = enemy.Values[0], y = enemy.Values[1];
        if (x < 0 || y < 0 || x > SurfaceWidth - EnemyLooks::Width || y > SurfaceHeight - EnemyLooks::Height)
            problems.push_back({"Enemy " + std::to_string(i + 1) + " (" + enemy.Header + ") at " + std::to_string(x) +
                                    ", " + std::to_string(y) + " lies outside the play surface.",
                                int(i)});
    }
    for (int r = 0; r < LevelDocument::Rows; ++r)
        if (level.Cells[r][LevelDocument::Columns - 1])
            problems.push_back({"Row " + std::to_string(r + 1) +
                                    ": a stone in column 9, which is never shown but still stops shots.",
                                -1, r});
    return problems;
}
