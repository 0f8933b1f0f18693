// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Playfield.h"

namespace {
Json Grid(const std::int32_t (&grid)[17][17]) {
    Json::Array columns;
    for (const auto& column : grid) columns.push_back(Json::ArrayOf(column));
    return columns;
}
}  // namespace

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
        {"StoneGrid", Grid(StoneGrid)},
        {"WorkGrid", Grid(WorkGrid)},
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
    for (auto& field : Hero.Dump()) fields.push_back(std::move(field));
    fields.push_back({"GroupCount", GroupCount});
    fields.push_back({"PowerHits", PowerHits});
    return fields;
}
