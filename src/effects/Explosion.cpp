// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/Explosion.h"

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Particles.h"
#include "enemies/Tama.h"

namespace {

// The fireball has faded to smoke by this pattern.
constexpr double LastPattern = 5;
constexpr int DestroyedLabel = 2;  // the label reading 250
constexpr int DestroyedPoints = 250;

}  // namespace

Texplosion::Texplosion(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    Image = game.FeatureList.Find("Explosion1");
    PatternPos = 0;
    AnimSpeed = 0.022;
    PatternCount = 6;
    Looping = false;
    SetZ(2);
    Visible = true;
    // The 128-pixel fireball is drawn centred on this smaller box, which is what hurts.
    Width = Height = 64;
    CollisionOn = true;
    game.PlayWave("explosion1");
}

void Texplosion::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    if (PatternPos >= LastPattern) Kill();
    TestHits();
}

void Texplosion::HitBy(TSprite& other, bool& done) {
    auto* enemy = dynamic_cast<tTamasprite*>(&other);
    // Enemy bullets fly straight through.
    if (Harmless || !enemy) return;
    // Below 0 the enemy was already destroyed by a power stone this frame; it only waits
    // for the sweep, and hurting it again would sparkle and cry over nothing.
    if (enemy->HitPoints < 0) return;
    TForm1& game = GameOf(*this);

    if (enemy->HitPoints > 0) {
        --enemy->HitPoints;
        for (int d = 0; d < 8; ++d) {
            TFX1& fx = game.DXSpriteEngine1.Add<TFX1>();
            fx.X = X;
            fx.Y = Y;
            fx.Speed = 0;
            fx.Direction = d;
            fx.SetZ(3);
        }
        game.PlayWave("hittama1");
        return;
    }

    // Spent: the enemy goes up in stars, one step after its last hit point.
    for (int round = 0; round < 5; ++round) game.StarRing(X, Y);
    game.ShowBonusScore(DestroyedLabel, X, Y);
    game.AddScore(DestroyedPoints);
    for (int i = 0; i < 3; ++i) game.ScatterBonusItem(X, Y);
    enemy->Kill();
    // Only stops a search into the enemy's children; the other overlapping sprites still
    // come, so several spent enemies go up in the same step.
    done = true;
}
