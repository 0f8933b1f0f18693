// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Scoreboard.h"

#include <algorithm>

void Scoreboard::AddScore(int points) {
    Score += points;
    // Keeps at most seven characters, so an eight-digit score shows only its leading seven digits.
    const std::string text = std::to_string(Score).substr(0, 7);
    const int length = int(text.size());
    // The rest keep their zeros from the reset.
    for (int i = 0; i < length; ++i) {
        int digit = text[std::size_t(i)] - '0';
        if (digit > 9) digit = 0;
        // Right-aligned: for a length of 4, i = 0 lands in place 3 and the last digit in place 6.
        ScoreDigits[7 - length + i] = digit;
    }
}

void Scoreboard::ResetScore() {
    Score = 0;
    std::fill(std::begin(ScoreDigits), std::end(ScoreDigits), 0);
}

Json::Object Scoreboard::Dump() const {
    return {
        {"Score", Score},
        {"ScoreDigits", Json::ArrayOf(ScoreDigits)},
        {"HallScores", Json::ArrayOf(HallScores)},
        {"HallNames", Json::ArrayOf(HallNames)},
    };
}
