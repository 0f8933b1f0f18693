// SPDX-License-Identifier: GPL-3.0-or-later
// A level drawn as the game shows it at its start: the theme's backdrop and stones, the
// enemies where their records place them and the hero on the floor.
#pragma once

#include <string>

#include "LevelDocument.h"
#include "platform/Bitmap.h"
#include "platform/Pictures.h"
#include "platform/Sprites.h"

// The play surface and where the level sits on it.
namespace LevelGeometry {
constexpr int SurfaceWidth = 256, SurfaceHeight = 323;
constexpr int FieldLeft = 20, CellSize = 24;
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

// A level's enemies as the game's spawners place them: one sprite a record, with its picture,
// box and drawing order, on an engine of their own.
class PlacedEnemies {
public:
    PlacedEnemies(const LevelDocument& level, const PictureCollection& themeSet);
    void Draw(Bitmap& surface) { engine_.Draw(surface); }
    // The record whose box holds the surface point (x, y), the one drawn on top first; -1 for none.
    int At(int x, int y) const;
    // The record's box on the surface; empty for a record without a place.
    Rect Box(int record) const;

private:
    TSpriteEngine engine_;
    std::vector<const TSprite*> records_;  // nullptr for a record too short to have a place
};

Bitmap DrawLevel(const LevelDocument& level, const LevelPictures& pictures);
