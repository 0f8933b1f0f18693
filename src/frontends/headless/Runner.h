// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-headless: runs the game without a screen, driven by a script.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

struct RunnerOptions {
    std::string DataDir;
    std::string LevelsDir;  // empty: the built-in levels
    std::string StoreFile;  // empty: the store lives in memory for this run only
    std::uint64_t Seed = 1;
    int Lag = 16;
};

// Error and warning boxes are written to `err` as they come up, one line each.
// Exit status: 0 when the script ran (or the script or Quit closed the window); 1 when the game
// closed its window after an error box, the data folder does not exist or the level pack cannot
// be packed; 2 on a script error.
int RunHeadless(const RunnerOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err);
