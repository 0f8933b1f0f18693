// SPDX-License-Identifier: GPL-3.0-or-later
// A level drawn as the game shows it at its start: the theme's backdrop and stones, the
// enemies where their records place them and the hero on the floor.
#pragma once

#include <string>

#include "LevelDocument.h"
#include "platform/Bitmap.h"
#include "platform/Pictures.h"

// The play surface and where the level sits on it.
namespace LevelGeometry {
constexpr int SurfaceWidth = 256, SurfaceHeight = 323;
constexpr int FieldLeft = 20, CellSize = 24;
constexpr int EnemyWidth = 24, EnemyHeight = 23;
constexpr int HeroX = 150, HeroY = 280, HeroHeight = 32;
constexpr int FloorY = HeroY + HeroHeight;
}  // namespace LevelGeometry

struct LevelPictures {
    int Theme = -1;
    PictureCollection ThemeSet;   // Data/krN.cn
    PictureCollection Features;   // built into the game
};

// Loads the theme's set from `dataDir` when `theme` is not the one held. False with a reason
// when the set cannot be read; the pictures are then empty and the level draws without them.
bool LoadLevelPictures(const std::string& dataDir, int theme, LevelPictures& pictures, std::string& error);

// The picture the game gives an enemy record ("x1" to "x4" with its values).
const char* EnemyPictureName(const EnemyEntry& enemy);

Bitmap DrawLevel(const LevelDocument& level, const LevelPictures& pictures);
