// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of fame: ten rows kept in order, and their scrambled text in the store.
#include <algorithm>

#include "data/Scoreboard.h"
#include "platform/Services.h"

namespace {

// Combined with every stored character; no character a row can hold equals it, so a stored
// character is never zero.
constexpr std::uint8_t HallTextKey = 0x9E;
constexpr int RowLength = 15;  // 8 name characters, 7 score digits
constexpr int Rows = 10;
// The stored layout has room for seven digits.
constexpr std::int32_t HighestStoredScore = 9'999'999;

struct DefaultRow {
    std::int32_t Score;
    const char* Name;
};
constexpr DefaultRow kDefaults[Rows] = {
    {150, "*kalvex*"}, {140, "tremsolt"}, {130, "**zub!**"}, {120, "tremsolt"}, {110, "**zub!**"},
    {100, "*kalvex*"}, {90, "**zub!**"},  {80, "tremsolt"},  {70, "*kalvex*"},  {60, "**zub!**"},
};

}  // namespace

void Scoreboard::HallSettle() {
    int e;
    do {
        e = 9;
        for (int k = 9; k >= 0; --k)
            if (HallScores[e] > HallScores[k]) {
                std::swap(HallScores[e], HallScores[k]);
                std::swap(HallNames[e], HallNames[k]);
                --e;
            }
    } while (e != 9);
}

int Scoreboard::HallRank(std::int32_t score) {
    HallSettle();
    for (int i = 0; i < Rows; ++i)
        if (score >= HallScores[i]) return i;
    return -1;
}

void Scoreboard::SaveHallOfFame() {
    std::string text;
    for (int j = 0; j < Rows; ++j) {
        std::string name = HallNames[j];
        if (name.size() < 8) name.append(8 - name.size(), ' ');
        std::string score = std::to_string(std::clamp(HallScores[j], 0, HighestStoredScore));
        if (score.size() < 7) score.insert(0, 7 - score.size(), '0');
        text += name.substr(0, 8) + score;
    }
    int odd = 0;
    for (char& c : text) {
        c = char(std::uint8_t(c) ^ HallTextKey);
        if (std::uint8_t(c) & 1) ++odd;
    }
    text += char(odd);
    Store.WriteString(TableKey, HallValue, text);
}

void Scoreboard::ResetHallOfFame() {
    for (int j = 0; j < Rows; ++j) {
        HallScores[j] = kDefaults[j].Score;
        HallNames[j] = kDefaults[j].Name;
    }
    SaveHallOfFame();
}

void Scoreboard::LoadHallOfFame() {
    if (!Store.KeyExists(TableKey)) ResetHallOfFame();
    std::string text = Store.ReadString(TableKey, HallValue).value_or("");
    if (text.size() < 12) {
        ResetHallOfFame();
        text = Store.ReadString(TableKey, HallValue).value_or("");
    }
    int odd = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (std::uint8_t(text[i]) & 1) ++odd;
        text[i] = char(std::uint8_t(text[i]) ^ HallTextKey);
    }
    // A damaged or edited text fails the check; so does one too short to hold every row.
    bool good = !text.empty() && std::uint8_t(text.back()) == odd &&
                text.size() == std::size_t(Rows * RowLength + 1);
    for (int j = 0; good && j < Rows; ++j) {
        const std::string digits = text.substr(std::size_t(j * RowLength + 8), 7);
        good = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    if (!good) {
        ResetHallOfFame();
        return;
    }
    for (int j = 0; j < Rows; ++j) {
        HallNames[j] = text.substr(std::size_t(j * RowLength), 8);
        HallScores[j] = std::stoi(text.substr(std::size_t(j * RowLength + 8), 7));
    }
}
