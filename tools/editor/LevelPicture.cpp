// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelPicture.h"

#include <algorithm>

#include "app/BuiltinFeatures.h"
#include "enemies/EnemyLooks.h"
#include "platform/SetFile.h"

using namespace LevelGeometry;

// The built-in features are read only while that collection is empty, so later calls skip them; a
// failure there returns before the theme is touched.
bool LoadLevelPictures(const std::string& dataDir, int theme, LevelPictures& pictures, std::string& error) {
    if (pictures.Features.Count() == 0 &&
        !ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), pictures.Features, &error))
        return false;
    // Theme starts at -1, so the first call for a real theme reaches the read below; later calls
    // for the theme already held return at once without rereading.
    if (theme == pictures.Theme) return true;
    pictures.Theme = theme;
    pictures.ThemeSet.Clear();
    // For theme 3 the set is read from dataDir + "/kr3.cn".
    return ReadPictureSet(dataDir + "/kr" + std::to_string(theme) + ".cn", pictures.ThemeSet, &error);
}

const char* EnemyPictureName(const EnemyEntry& enemy) {
    if (enemy.Header == "x4") return EnemyLooks::Builder;
    // The kind follows the movement in patrollers and mean enemies.
    const std::size_t kindAt = enemy.Header == "x1" ? 3 : 4;
    return EnemyLooks::ForKind(EnemyLooks::SpawnedKind(kindAt < enemy.Values.size() ? enemy.Values[kindAt] : 1));
}

PlacedEnemies::PlacedEnemies(const LevelDocument& level, const PictureCollection& themeSet) {
    for (const EnemyEntry& enemy : level.Enemies) {
        // A record without both coordinates gets a null placeholder, so records_ stays indexed
        // like level.Enemies and At and Box answer with record numbers.
        if (enemy.Values.size() < 2) {
            records_.push_back(nullptr);
            continue;
        }
        auto& sprite = engine_.Add<TImageSprite>();
        sprite.Image = themeSet.Find(EnemyPictureName(enemy));
        const bool builder = enemy.Header == "x4";
        sprite.Width = builder ? EnemyLooks::BuilderSize : EnemyLooks::Width;
        sprite.Height = builder ? EnemyLooks::BuilderSize : EnemyLooks::Height;
        sprite.X = enemy.Values[0];
        sprite.Y = enemy.Values[1];
        // The Z value sets the engine's drawing order, which At walks to find the topmost sprite.
        sprite.SetZ(builder ? EnemyLooks::BuilderZ : EnemyLooks::SpawnedZ);
        records_.push_back(&sprite);
    }
}

// At walks the draw order from its end (drawn last, on top) backwards. The hit test is half-open:
// a box with Left 10 and Right 34 holds x = 10 but not x = 34. The sprite found is turned back
// into its record's index by searching records_.
int PlacedEnemies::At(int x, int y) const {
    const std::vector<TSprite*>& order = engine_.DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Rect box = (*it)->Box();
        if (x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom)
            return int(std::find(records_.begin(), records_.end(), *it) - records_.begin());
    }
    return -1;
}

Rect PlacedEnemies::Box(int record) const {
    // An index out of range and a placeholder record both give an empty Rect.
    const TSprite* sprite = record >= 0 && record < int(records_.size()) ? records_[std::size_t(record)] : nullptr;
    return sprite ? sprite->Box() : Rect{};
}

// Each layer is drawn over the one before: backdrop, stones, enemies, then hero.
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
    // The enemies are placed on a temporary engine that is discarded once it has drawn.
    PlacedEnemies(level, pictures.ThemeSet).Draw(surface);
    // The hero comes from the built-in features, not from the theme's set.
    if (const PictureRef hero = pictures.Features.Find("Player1")) hero->Draw(surface, HeroX, HeroY, 0);
    return surface;
}
