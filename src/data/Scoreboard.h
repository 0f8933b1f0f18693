// SPDX-License-Identifier: GPL-3.0-or-later
// The score of the game in play and the hall-of-fame table, kept in the player's store.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Json.h"

class SettingsStore;

class Scoreboard {
public:
    // The built-in levels' table; a level pack keeps its own under its key.
    static constexpr const char* HallKey = "Software\\Zephsoft\\Gorbin\\Duverodod";
    static constexpr const char* HallValue = "hall of fame";
    // Where the table of the levels played now is kept.
    std::string TableKey = HallKey;

    explicit Scoreboard(SettingsStore& store) : Store(store) {}

    std::int32_t Score = 0;
    // The score's seven places as shown, most significant first.
    int ScoreDigits[7] = {};
    std::int32_t HallScores[10] = {};
    std::string HallNames[10];

    // Adds to the score; only the places the number covers change.
    void AddScore(int points);
    // A new game's score: zero in every place.
    void ResetScore();

    // Highest first; rows of equal score keep their order.
    void HallSettle();
    // The row a score would take, or -1 when it does not enter the table.
    int HallRank(std::int32_t score);
    // A missing, damaged or edited table in the store gives the default rows (and is saved).
    void LoadHallOfFame();
    void SaveHallOfFame();
    void ResetHallOfFame();

    Json::Object Dump() const;

private:
    SettingsStore& Store;
};
