// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Scoreboard.h"

Json::Object Scoreboard::Dump() const {
    return {
        {"Score", Score},
        {"ScoreDigits", Json::ArrayOf(ScoreDigits)},
        {"HallScores", Json::ArrayOf(HallScores)},
        {"HallNames", Json::ArrayOf(HallNames)},
    };
}
