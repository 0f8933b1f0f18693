// SPDX-License-Identifier: GPL-3.0-or-later
// One level played by the bot from its start to its stage clear or game over, headless,
// through the same game code and the same keys a player has.
#pragma once

#include <cstdint>
#include <string>

#include "Bot.h"
#include "data/LevelSource.h"

namespace bot {

struct LevelResult {
    int level = 0;
    std::uint64_t seed = 0;
    bool won = false;
    long long ticks = 0;       // play ticks until the stage clear or the game over
    long long limitTicks = 0;  // the level's time limit in ticks
    int throws = 0;
    std::int32_t score = 0;
    int timeLimit = 0;         // in time units
    int timeLeft = 0;          // time units left at the stage clear
    // How it ended: "clear", "hit" (an enemy or a bullet touched the hero) or "time".
    std::string end;
};

struct PlayOptions {
    std::string dataDir;
    LevelPack pack;  // no levels: the built-in ones
    BotOptions bot;
    // When set, a picture of the screen every `frameEvery` ticks goes into this folder.
    std::string framesDir;
    int frameEvery = 30;
};

LevelResult PlayLevel(const PlayOptions& options, int level, std::uint64_t seed);

// The result as one line of JSON.
std::string ToJson(const LevelResult& r);

}  // namespace bot
