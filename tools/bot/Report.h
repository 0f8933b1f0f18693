// SPDX-License-Identifier: GPL-3.0-or-later
// What the bot found over several seeds, level by level: the verdict the level test checks
// and the table for docs/levels.md.
#pragma once

#include <string>
#include <vector>

#include "Play.h"

namespace bot {

// The share of its time a person needs left at the end of a level, at least in one seed.
constexpr double TightShare = 0.10;

struct LevelSummary {
    int level = 0;
    std::vector<LevelResult> runs;
    int Wins() const;
    // Won with at least TightShare of the time left in one seed or more.
    bool Fair() const;
    // Mean share of the time limit used in the won runs, 0 to 1; -1 without a win.
    double TimeUsed() const;
};

// A line saying what is wrong with the level, or empty when it is fine.
std::string Verdict(const LevelSummary& s);

// The markdown table: theme, enemies by kind, special stones, time limit, win rate, time used.
// The level file's bytes give what the level holds.
std::string ReportTable(const std::string& levelBytes, const std::vector<LevelSummary>& levels);

}  // namespace bot
