// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelPicture.h"

#include "app/BuiltinFeatures.h"
#include "platform/SetFile.h"

using namespace LevelGeometry;

bool LoadLevelPictures(const std::string& dataDir, int theme, LevelPictures& pictures, std::string& error) {
    if (pictures.Features.Count() == 0 &&
        !ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), pictures.Features, &error))
        return false;
    if (theme == pictures.Theme) return true;
    pictures.Theme = theme;
    pictures.ThemeSet.Clear();
    return ReadPictureSet(dataDir + "/kr" + std::to_string(theme) + ".cn", pictures.ThemeSet, &error);
}

const char* EnemyPictureName(const EnemyEntry& enemy) {
    if (enemy.Header == "x4") return "Tamabuild";
    // The kind follows the move pattern or behaviour in walkers and mean ones.
    const std::size_t kindAt = enemy.Header == "x1" ? 3 : 4;
    const int kind = kindAt < enemy.Values.size() ? enemy.Values[kindAt] : 1;
    switch (kind) {
    case 2: return "enemy2";
    case 3: return "enemy3";
    case 4: return "enemy4";
    default: return "enemy1";
    }
}

Bitmap DrawLevel(const LevelDocument& level, const LevelPictures& pictures) {
    Bitmap surface(SurfaceWidth, SurfaceHeight);
    // The backdrop is a map of one repeated tile, 7 across and 10 down.
    if (const PictureRef back = pictures.ThemeSet.Find("playfield"))
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 7; ++col)
                back->Draw(surface, FieldLeft + col * back->PatternW(), row * back->PatternH(), 0);
    // The stone map has columns 0 to 8; column 9 is never shown.
    if (const PictureRef stones = pictures.ThemeSet.Find("stones"))
        for (int r = 0; r < LevelDocument::Rows; ++r)
            for (int c = 0; c < LevelDocument::Columns - 1; ++c)
                stones->Draw(surface, FieldLeft + CellSize * c, CellSize * (r + 1), level.Cells[r][c]);
    for (const EnemyEntry& enemy : level.Enemies)
        if (const PictureRef look = pictures.ThemeSet.Find(EnemyPictureName(enemy)); look && enemy.Values.size() >= 2)
            look->Draw(surface, enemy.Values[0], enemy.Values[1], 0);
    if (const PictureRef hero = pictures.Features.Find("Player1")) hero->Draw(surface, HeroX, HeroY, 0);
    return surface;
}
