// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Player.h"

#include <algorithm>
#include <cmath>

#include "app/TForm1.h"
#include "effects/Bonus.h"
#include "effects/Particles.h"
#include "enemies/Tama.h"
#include "platform/Input.h"
#include "playfield/Shot.h"

namespace {

constexpr double StartX = 150, StartY = 280;
constexpr double WalkStep = 3;
// The walk tests; from the start spot the hero stops at 15 and 228.
constexpr double LeftWalkLimit = 16, RightWalkLimit = 226;
// The marker may not be steered, nor a stone thrown, beyond these.
constexpr int AimLeftEdge = 20, AimRightEdge = 214;
constexpr int AimFirst = 1, AimLast = 59, AimUp = 32, AimFallback = 28;
constexpr double ShotRightmostX = 217;
constexpr int AutoFireEvery = 4;
constexpr int PoseTicksPerFrame = 8;
constexpr int HopRestart = 32, HopEnd = 90, HopStride = 3;
constexpr int HopPuffPicture = 6;  // "Fx7"

enum Pose { Standing = 0, WalkingLeft = 1, WalkingRight = 2, Throwing = 3 };
enum Frame { StandFrame = 6, WalkLeftFrame = 2, WalkRightFrame = 4, AimFrame = 7, HitFrame = 8 };

// What a collected item credits, by tier; the small pop-up reads the same.
constexpr int BonusPoints[] = {5, 10, 50};

// Halves go to the even neighbour.
int Round(double v) { return int(std::nearbyint(v)); }

}  // namespace

tplayer::tplayer(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& g = GameOf(*this);
    Image = g.FeatureList.Find("Player1");
    PatternCount = 2;
    PatternBase = 0;
    AnimSpeed = 0;
    SetZ(3);
    PoseTick = 0;
    PosePhase = 0;
    Visible = true;
    Width = 16;
    Height = 32;
    CollisionOn = true;
    g.Field.Hero.Cheer = false;
    g.Field.Hero.CheerTime = 30;
    g.Field.Hero.PlayerPose = Standing;
}

void tplayer::ResetPosition() {
    X = StartX;
    Y = StartY;
    GameOf(*this).Field.Hero.PlayerReset = false;
}

void tplayer::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    const TForm1& g = GameOf(*this);
    if (g.GameState == gsPlaying)
        PlayStep();
    else if (g.GameState == gsStageClear)
        StageClearStep();
}

void tplayer::PlayStep() {
    TForm1& g = GameOf(*this);
    const InputStates input = g.DXInput1.States();

    // The only collision test of the hero: while shielded it can neither be hit nor collect.
    if (g.Field.Hero.ShieldTime == 0) {
        TestHits();
    } else {
        --g.Field.Hero.ShieldTime;
        if ((g.Field.Hero.ShieldTime & 3) == 3) Visible = !Visible;
        if (g.Field.Hero.ShieldTime == 0) Visible = true;
    }

    if (input.Has(InputBit::Button2)) {
        // Without the cheat, button 2 just freezes the hero where it is.
        if (g.Field.Hero.AutoFire == 0) return;
        if (++g.Field.Hero.AutoFireTick < AutoFireEvery) return;
        g.Field.Hero.AutoFireTick = 0;
        Fire();
    } else if (g.Field.Hero.Aiming == 0) {
        if (input.Has(InputBit::Left)) {
            g.Field.Hero.PlayerPose = WalkingLeft;
            if (X > LeftWalkLimit) X = X - WalkStep;
        } else if (input.Has(InputBit::Right)) {
            g.Field.Hero.PlayerPose = WalkingRight;
            if (X < RightWalkLimit) X = X + WalkStep;
        }
        if (input.Has(InputBit::Button1)) {
            // This press only starts aiming; throwing takes a fresh one.
            g.Field.Hero.Aiming = 1;
            g.Field.Hero.PlayerPose = Throwing;
            g.DXInput1.Consume(InputBit::Button1);
            g.Field.Hero.AimShown = true;
            g.Field.Hero.ArcLift = 80;
        }
    } else if (g.Field.Hero.Aiming > 0) {
        if (input.Has(InputBit::Left)) {
            if (g.Field.Hero.AimIndex > AimFirst && g.Field.ArcX[g.Field.Hero.AimIndex] + g.Field.Hero.PlayerX > AimLeftEdge) --g.Field.Hero.AimIndex;
        } else if (input.Has(InputBit::Right)) {
            if (g.Field.Hero.AimIndex < AimLast && g.Field.ArcX[g.Field.Hero.AimIndex] + g.Field.Hero.PlayerX < AimRightEdge) ++g.Field.Hero.AimIndex;
        } else if (input.Has(InputBit::Up)) {
            g.Field.Hero.AimStraight = 1;
            g.Field.Hero.AimIndex = AimUp;
        } else if (input.Has(InputBit::Down)) {
            g.Field.Hero.Aiming = 0;
            g.Field.Hero.AimShown = false;
        }
        if (input.Has(InputBit::Button1)) {
            g.DXInput1.Consume(InputBit::Button1);
            Fire();
        }
    }
    CommonTail();
}

void tplayer::Fire() {
    TForm1& g = GameOf(*this);
    TShot& shot = g.DXSpriteEngine1.Add<TShot>();
    shot.Speed = 6;
    shot.Kind = g.Field.Hero.NextStone;

    // Keep the throw inside the walls, whatever the marker showed; the arc tables have no
    // negative entries, so a correction below 0 stops at 0.
    if (g.Field.ArcX[g.Field.Hero.AimIndex] + g.Field.Hero.PlayerX < AimLeftEdge) g.Field.Hero.AimIndex = std::max(0, Round(18 - g.Field.Hero.PlayerX));
    if (g.Field.ArcX[g.Field.Hero.AimIndex] + g.Field.Hero.PlayerX > AimRightEdge) g.Field.Hero.AimIndex = AimFallback;

    // The direction is read two entries further round the arc than the marker sits.
    shot.DirX = g.Field.Hero.AimStraight == 1 ? 0.0f : float(g.Field.ArcX[g.Field.Hero.AimIndex + 2] / 32.0 - 1.08);
    shot.DirY = float(g.Field.ArcY[g.Field.Hero.AimIndex + 2] / 32.0 - 1.08);

    if (shot.Kind == PowerStone) {
        shot.Image = g.FeatureList.Find("extrastones");
        shot.AnimSpeed = 0.01;
        shot.PatternBase = 0;
        shot.PatternCount = 2;
        shot.Looping = true;
    }

    g.Field.Hero.AimShown = false;
    g.Field.Hero.AimStraight = 0;
    shot.Y = g.Field.Hero.PlayerY + 36;
    shot.X = std::min(g.Field.Hero.PlayerX + 38, ShotRightmostX);
    g.Field.Hero.Aiming = 0;
    g.Field.Hero.PlayerPose = Throwing;

    g.Field.Hero.NextStone = g.DrawNextStone();
    if (g.Random(2 * g.Field.PowerOdds) == g.Field.PowerOdds) g.Field.Hero.NextStone = PowerStone;
}

void tplayer::CommonTail() {
    TForm1& g = GameOf(*this);
    if (g.Field.GameOverPending) {
        PatternBase = HitFrame;
        return;
    }
    g.Field.Hero.PlayerX = X - 38;
    g.Field.Hero.PlayerY = Y - 34;

    if (PoseTick < PoseTicksPerFrame) {
        ++PoseTick;
    } else {
        PoseTick = 0;
        PosePhase ^= 1;
        if (g.Field.Hero.Cheer) {
            PatternBase = PosePhase;
            if (--g.Field.Hero.CheerTime == 0) {
                g.Field.Hero.Cheer = false;
                g.Field.Hero.PlayerPose = Standing;
            }
        } else {
            switch (g.Field.Hero.PlayerPose) {
                case Standing: PatternBase = StandFrame; break;
                case WalkingLeft: PatternBase = WalkLeftFrame + PosePhase; break;
                case WalkingRight: PatternBase = WalkRightFrame + PosePhase; break;
                case Throwing: PatternBase = AimFrame; break;
                default: break;
            }
        }
    }

    if (g.Field.Hero.PlayerReset) ResetPosition();
}

void tplayer::StageClearStep() {
    TForm1& g = GameOf(*this);
    if (PoseTick < PoseTicksPerFrame) {
        ++PoseTick;
    } else {
        PoseTick = 0;
        PosePhase ^= 1;
        PatternBase = PosePhase;
    }

    // The hop follows the arc table round its lower half.
    Y = 316 - g.Field.ArcX[g.Field.Hero.HopPos];
    g.Field.Hero.HopPos += HopStride;
    if (g.Field.Hero.HopPos > HopEnd) {
        TFX1& puff = g.DXSpriteEngine1.Add<TFX1>();
        puff.Image = g.FeatureList.Item(HopPuffPicture);
        puff.X = std::trunc(X);
        puff.Y = std::trunc(Y);
        g.Field.Hero.HopPos = HopRestart;
    }

    // Back and forth between the walls, turning on the step after reaching one.
    if (g.Field.Hero.PlayerPose == WalkingLeft) {
        if (X > LeftWalkLimit)
            X = X - WalkStep;
        else
            g.Field.Hero.PlayerPose = WalkingRight;
    } else if (g.Field.Hero.PlayerPose == WalkingRight) {
        if (X < RightWalkLimit)
            X = X + WalkStep;
        else
            g.Field.Hero.PlayerPose = WalkingLeft;
    }
}

void tplayer::HitBy(TSprite& other, bool& done) {
    (void)done;
    TForm1& g = GameOf(*this);
    if (g.GameState != gsPlaying) return;

    // One touch of an enemy or its bullet ends the game.
    if (dynamic_cast<tTamaShot*>(&other) || dynamic_cast<tTamasprite*>(&other)) {
        g.PlayWave("hittama1");
        other.Kill();
        g.Field.GameOverPending = true;
    }

    if (auto* item = dynamic_cast<Tbonus*>(&other)) {
        g.PlayWave("collect");
        const int tier = std::clamp(item->Kind / 6, 0, 2);
        g.AddScore(BonusPoints[tier]);
        g.ShowSmallScore(tier, item->X, item->Y);
        item->Kill();
    }
}
