// SPDX-License-Identifier: GPL-3.0-or-later
// What a player would meet in a level as it stands in the editor.
#pragma once

#include <string>
#include <vector>

#include "LevelDocument.h"

struct LevelProblem {
    std::string Text;
    int Enemy = -1;   // the enemy record it is about, from 0, or -1
    int Row = -1;     // the layout row it is about, from 0, or -1
    bool operator==(const LevelProblem&) const = default;
};

// The packer's refusal of the saved text (with its line), an enemy outside the play surface,
// stones in column 9 and a level without enemies.
std::vector<LevelProblem> FindLevelProblems(const LevelDocument& level);
