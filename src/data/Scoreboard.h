// SPDX-License-Identifier: GPL-3.0-or-later
// The score of the game in play and the hall-of-fame table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Json.h"

struct Scoreboard {
    std::int32_t Score = 0;
    int ScoreDigits[7] = {};
    std::int32_t HallScores[10] = {};
    std::string HallNames[10];

    Json::Object Dump() const;
};
