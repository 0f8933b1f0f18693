// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/Particles.h"

#include "app/TForm1.h"

namespace {

// Picture positions in the built-in collection.
constexpr int StarPicture = 0;      // "Fx1"
constexpr int SpinPicture = 2;      // "Fx3"
constexpr int PixelPicture = 7;     // "Particle1"

// Where each of the eight directions goes, per unit of speed.
struct Step { int dx, dy; };
constexpr Step Directions[8] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                {0, 1},  {1, 1},   {1, 0},  {1, -1}};

// Moves by the direction table at speed s; `lift` replaces the vertical part of direction 1
// for the stars and dust that carry a power.
void Travel(TSprite& sprite, int direction, double s, const double* lift = nullptr) {
    if (direction < 0 || direction > 7) return;
    sprite.X += Directions[direction].dx * s;
    if (direction == 1 && lift)
        sprite.Y -= *lift;
    else
        sprite.Y += Directions[direction].dy * s;
}

void Fall(TSprite& sprite, float& vy, double increment) {
    sprite.Y += vy;
    vy = float(vy + increment);
}

bool OutOf(const TSprite& sprite, double limit) {
    return sprite.Y > limit || sprite.X < 0 || sprite.X > limit;
}

}  // namespace

// ---- TFX1 ---------------------------------------------------------------------------------

TFX1::TFX1(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    VY = float(-(4 + game.Random(6)));
    Image = game.FeatureList.Item(StarPicture);
    PatternPos = 0;
    AnimSpeed = (5 + game.Random(12)) / 1000.0;
    PatternCount = 5;
    Looping = false;
    SetZ(4);
    Visible = true;
}

void TFX1::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    if (OutOf(*this, 350)) Kill();
    Travel(*this, Direction, Speed);
    Fall(*this, VY, 0.2);
}

// ---- TFX2 ---------------------------------------------------------------------------------

TFX2::TFX2(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    // Low effects: the spark never exists for the player, on any screen.
    if (game.HighFx == 0) {
        Kill();
        Moves = false;
    }
    VY = float(-(4 + game.Random(10)));
    Image = game.FeatureList.Item(PixelPicture);
    PatternPos = 0;
    AnimSpeed = (5 + game.Random(15)) / 1000.0;
    PatternCount = 16;
    Looping = false;
    SetZ(4);
    Visible = true;
    Gravity = float(game.Random(3) / 10.0);
    if (Gravity == 0) Gravity = 0.1f;
}

void TFX2::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    if (OutOf(*this, 350)) Kill();
    Travel(*this, Direction, Speed);
    Fall(*this, VY, Gravity);
}

// ---- TFX3 ---------------------------------------------------------------------------------

TFX3::TFX3(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    VY = float(-(4 + game.Random(12)));
    Image = game.FeatureList.Item(SpinPicture);
    AnimSpeed = (5 + game.Random(7)) / 1000.0;
    PatternCount = 4;
    Looping = true;
    SetZ(4);
    Visible = true;
    Speed = float(game.Random(24) / 10.0);
}

void TFX3::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    if (OutOf(*this, 350)) Kill();
    const double lift = Power;
    Travel(*this, Direction, Speed, &lift);
    Fall(*this, VY, 0.1);
}

// ---- TDust --------------------------------------------------------------------------------

TDust::TDust(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& game = GameOf(*this);
    if (game.HighFx == 0) {
        Kill();
        Moves = false;
    }
    VY = float(-(4 + game.Random(4)));
    Image = game.FeatureList.Item(PixelPicture);
    Direction = game.Random(7);
    AnimSpeed = (5 + game.Random(5)) / 1000.0;
    PatternCount = 16;
    Looping = false;
    SetZ(4);
    Visible = true;
    Speed = float(game.Random(15) / 10.0);
    PatternPos = 0;
}

void TDust::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // Dust burns out when its colour reaches black.
    if (OutOf(*this, 320) || PatternPos >= 15) Kill();
    const double lift = Power;
    Travel(*this, Direction, Speed, &lift);
    Fall(*this, VY, 0.1);
}

// ---- tsweat -------------------------------------------------------------------------------

tsweat::tsweat(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("sweat");
    Visible = false;
    SetZ(4);
}

void tsweat::MoveStep(int) {
    const TForm1& game = GameOf(*this);
    if (!game.Field.Hurry) {
        Visible = false;
        return;
    }
    // Facing right the hero's brow sits further over.
    X = game.Field.Hero.PlayerX + (game.Field.Hero.PlayerPose == 2 ? 50 : 43);
    Y = game.Field.Hero.PlayerY + 26;
    if (++BlinkCount == 16) {
        Visible = !Visible;
        BlinkCount = 0;
    }
}

// ---- stars where an enemy goes ----

void TForm1::StarRing(double x, double y) {
    for (int d = 0; d <= 7; ++d) {
        TFX3& fx = DXSpriteEngine1.Add<TFX3>();
        fx.X = x + Random(24);
        fx.Y = y + Random(24);
        fx.Power = 2;
        fx.Direction = d;
    }
    for (int d = 7; d >= 0; --d) {
        TFX3& fx = DXSpriteEngine1.Add<TFX3>();
        fx.X = x + Random(24);
        fx.Y = y + Random(24);
        fx.Power = 3;
        fx.Direction = d;
    }
}

// ---- the random dust burst ----------------------------------------------------------------

void TForm1::DustBurst() {
    // Wave positions of the play sound set: the rarer puff alone, or the burst with its dust.
    constexpr int RarePuffWave = 22, BurstWave = 21;
    if (Random(4) == 2) {
        PlayWaveAt(RarePuffWave);
        return;
    }
    PlayWaveAt(BurstWave);
    const int ax = Random(382) - 42, ay = Random(382) - 42;
    // Later rows start from an ever wider square, so the cloud spreads from a point.
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 7; ++j) {
            TDust& dust = DXSpriteEngine1.Add<TDust>();
            dust.X = Random(i) + ax;
            dust.Y = Random(i) + ay;
            dust.Power = Random(j) - 3;
            dust.Direction = j;
        }
}
