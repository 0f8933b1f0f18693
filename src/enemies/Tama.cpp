// SPDX-License-Identifier: GPL-3.0-or-later
#include "enemies/Tama.h"

#include "app/TForm1.h"
#include "enemies/EnemyLooks.h"

namespace {

// The hero's feet are always on this line; his Y is never looked at for aiming.
constexpr double PlayerLine = 276;
// Any tTamasprite whose X goes past this distance on either side of 0 is killed in MoveStep,
// unless the field is frozen.
constexpr double FieldLimit = 400;

// A single pass only, so 6 becomes 3 (still above 1), -3 becomes -6, and anything from -1 to 1 is
// left as it is.
void LimitOne(double& v) {
    if (v > 1)
        v /= 2;
    else if (v < -1)
        v *= 2;
}

}  // namespace

void LimitEach(double& vx, double& vy) {
    LimitOne(vx);
    LimitOne(vy);
}

void AimAtPlayer(TForm1& game, double sx, double sy, double& vx, double& vy) {
    const double px = game.Field.Hero.PlayerX;
    // With the shown caller, sx - 8 is the enemy's own X, because the shot starts at X + 8. The
    // target lies 32 past the hero's X when the shooter is to his left and 24 past it otherwise.
    const double dx = sx < px ? px + 32 - (sx - 8) : px + 24 - (sx - 8);
    const double dy = PlayerLine - (sy - 8);
    // Worked example: the hero at X 150 and the shot at (100, 100) give dx = 182 - 92 = 90, dy =
    // 276 - 92 = 184 and d = 278, so vx is about 0.65 and vy about 1.32.
    const double d = 2 * dy - dx;
    // No answer: the caller's velocity stands.
    if (d == 0) return;
    vx = 2 * dx / d;
    vy = 2 * dy / d;
}

// ---- tTamasprite --------------------------------------------------------------------------

tTamasprite::tTamasprite(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    FireCountdown = 150 + game.Random(400);
    Image = game.ImageList.Find("enemy1");
    // With no "enemy1" image, PatternCount is 0 rather than being read through a null image.
    PatternCount = Image ? Image->PatternCount() : 0;
    Looping = true;
    AnimSpeed = 0.01;
    SetZ(2);
    Visible = true;
    Width = EnemyLooks::Width;
    Height = EnemyLooks::Height;
    ++game.Field.EnemyCount;
}

tTamasprite::~tTamasprite() {
    TForm1& game = GameOf(*this);
    // This pairs with the increment in the constructor; the guard keeps the count from going below
    // zero.
    if (game.Field.EnemyCount > 0) --game.Field.EnemyCount;
}

void tTamasprite::MoveStep(int lag) {
    // Spent without the attacker finishing the job; the step still runs to its end.
    if (HitPoints == 0) Kill();
    TImageSprite::MoveStep(lag);
    TForm1& game = GameOf(*this);
    // The base step has already run by now. While the field is frozen, an enemy is neither killed
    // at the field's edge nor counts down nor fires.
    if (game.Field.FreezeTime > 0) return;
    if (X > FieldLimit || X < -FieldLimit) Kill();

    // Any other mode never fires, and its countdown stays where it is.
    if (FireMode < 1 || FireMode > 3) return;
    if (FireCountdown > 0) {
        --FireCountdown;
        return;
    }
    // After each shot the wait restarts from FireInterval. For example, 3 runs 3→2→1→0 and then
    // fires, one shot every 4 steps; 0 fires on every step.
    FireCountdown = FireInterval;
    game.PlayWave("Tamafire");
    auto& shot = game.DXSpriteEngine1.Add<tTamaShot>();
    shot.X = X + 8;
    shot.Y = Y + 8;
    if (FireMode == 1) {
        shot.VX = 0;
        shot.VY = 0.5;
        shot.ShotKind = 0;
        return;
    }
    // Straight down when the aim has no answer.
    shot.VX = 0;
    shot.VY = 1;
    AimAtPlayer(game, shot.X, shot.Y, shot.VX, shot.VY);
    if (FireMode == 2) {
        LimitEach(shot.VX, shot.VY);
        shot.ShotKind = 1;
    } else {
        // This scales both parts by one factor, so the aim's direction is kept: (0.65, 1.32)
        // becomes (0.32, 0.66). The positive test comes first, so (1.5, -3) is halved, not
        // doubled.
        if (shot.VX > 1 || shot.VY > 1) {
            shot.VX /= 2;
            shot.VY /= 2;
        } else if (shot.VX < -1 || shot.VY < -1) {
            shot.VX *= 2;
            shot.VY *= 2;
        }
        shot.ShotKind = 2;
    }
}

// ---- tTamaShot ----------------------------------------------------------------------------

tTamaShot::tTamaShot(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("Tamashot");
    PatternCount = 2;
    Looping = true;
    AnimSpeed = 0.008;
    PatternPos = 0;
    Visible = true;
    Width = Height = 12;
    SetZ(4);
}

void tTamaShot::MoveStep(int lag) {
    // A spent or out-of-bounds shot is killed, yet it still animates and moves on this step.
    if (TimeToLive == 0) Kill();
    if (X > 330 || X < 0) Kill();
    if (Y > 300) Kill();
    // Each kind owns a pair of frames: kind 2 uses frames 4 and 5, since PatternCount is 2.
    PatternBase = 2 * ShotKind;
    TImageSprite::MoveStep(lag);
    // It moves by VX and VY each step whatever the lag; lag only reaches the base step.
    X += VX;
    Y += VY;
    --TimeToLive;
}
