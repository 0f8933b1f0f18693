// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Playfield.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void Playfield::FindStoneKinds(RandomGenerator& rng) {
    // Cleared first so no kind from an earlier layout stays in the unused slots that Dump writes
    // out.
    std::fill(std::begin(StoneKinds), std::end(StoneKinds), 0);
    int count = 0;
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c <= 8; ++c) {
            const int v = StoneGrid[c][r];
            if (v < FirstStone || v > LastStone) continue;
            // Searching the kinds found so far keeps them unique in first-appearance order: values
            // 3, 5, 3 give 3, 5 and a count of 2.
            if (std::find(StoneKinds, StoneKinds + count, v) == StoneKinds + count) StoneKinds[count++] = v;
        }
    StoneKindCount = count;
    if (count == 0) {
        // With a count of 1, DrawNextStone takes its only kind without drawing a random number.
        StoneKindCount = 1;
        StoneKinds[0] = FirstStone + rng.Random(4);
    }
}

void Playfield::MakeArcTables() {
    // Index i is the angle i x pi / 64, so entry 128 repeats entry 0; values lie in 0 to 64, e.g.
    // i = 64 gives ArcX 64, ArcY 32.
    for (int i = 0; i <= 128; ++i) {
        const double a = i * M_PI / 64;
        // Ties go to the even neighbour (the default rounding mode).
        ArcX[i] = int(std::nearbyint(32 - 32 * std::cos(a)));
        ArcY[i] = int(std::nearbyint(32 - 32 * std::sin(a)));
    }
}

int Playfield::DrawNextStone(RandomGenerator& rng) const {
    // Kinds 3 and 5 with a draw of 1 pick 5 and return 4.
    const int kind = StoneKindCount == 1 ? StoneKinds[0] : StoneKinds[rng.Random(StoneKindCount)];
    return kind - 1;
}

int Playfield::DrawNextThrow(RandomGenerator& rng) const {
    const int stone = DrawNextStone(rng);
    // The stone is drawn first even when the power stone replaces it, so each call advances the
    // generator twice, or once with a single kind.
    return rng.Random(2 * PowerOdds) == PowerOdds ? PowerStone : stone;
}

Json::Object HeroState::Dump() const {
    return {
        {"PlayerX", PlayerX},
        {"PlayerY", PlayerY},
        {"PlayerPose", PlayerPose},
        {"Aiming", Aiming},
        {"AimStraight", AimStraight},
        {"ShieldTime", ShieldTime},
        {"AutoFire", AutoFire},
        {"AutoFireTick", AutoFireTick},
        {"PlayerReset", PlayerReset},
        {"Cheer", Cheer},
        {"CheerTime", CheerTime},
        {"HopPos", HopPos},
        {"AimIndex", AimIndex},
        {"ArcLift", ArcLift},
        {"AimShown", AimShown},
        {"NextStone", NextStone},
    };
}

Json::Object Playfield::Dump() const {
    Json::Object fields = {
        {"StoneGrid", StoneGrid.Dump()},
        {"WorkGrid", WorkGrid.Dump()},
        {"MapToTop", MapToTop},
        {"MapSlide", MapSlide},
        {"MapRefresh", MapRefresh},
        {"LevelNo", LevelNo},
        {"TimeLimit", TimeLimit},
        {"PowerSetting", PowerSetting},
        {"PictureSetNo", PictureSetNo},
        {"StoneKinds", Json::ArrayOf(StoneKinds)},
        {"StoneKindCount", StoneKindCount},
        {"PowerOdds", PowerOdds},
        {"ArcX", Json::ArrayOf(ArcX)},
        {"ArcY", Json::ArrayOf(ArcY)},
        {"TimeLeft", TimeLeft},
        {"ClockTicks", ClockTicks},
        {"FreezeTime", FreezeTime},
        {"Hurry", Hurry},
        {"GameOverPending", GameOverPending},
        {"EnemyCount", EnemyCount},
    };
    // The hero's keys join this flat object rather than nesting, clash with no playfield key, and
    // precede GroupCount and PowerHits.
    Json::Append(fields, Hero.Dump());
    fields.push_back({"GroupCount", GroupCount});
    fields.push_back({"PowerHits", PowerHits});
    return fields;
}
