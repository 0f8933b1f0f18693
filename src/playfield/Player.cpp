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

tplayer::tplayer(TSpriteEngine& engine, HeroState& hero) : TImageSprite(engine), hero_(hero) {
    Image = GameOf(*this).FeatureList.Find("Player1");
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
    X = StartX;
    Y = StartY;
    hero_.Cheer = false;
    hero_.CheerTime = 30;
    hero_.PlayerPose = Standing;
}

void tplayer::ResetPosition() {
    X = StartX;
    Y = StartY;
    hero_.PlayerReset = false;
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
    if (hero_.ShieldTime == 0) {
        TestHits();
    } else {
        --hero_.ShieldTime;
        if ((hero_.ShieldTime & 3) == 3) Visible = !Visible;
        if (hero_.ShieldTime == 0) Visible = true;
    }

    if (input.Has(InputBit::Button2)) {
        // Without the cheat, button 2 just freezes the hero where it is.
        if (hero_.AutoFire == 0) return;
        if (++hero_.AutoFireTick < AutoFireEvery) return;
        hero_.AutoFireTick = 0;
        Fire();
    } else if (hero_.Aiming == 0) {
        if (input.Has(InputBit::Left)) {
            hero_.PlayerPose = WalkingLeft;
            if (X > LeftWalkLimit) X = X - WalkStep;
        } else if (input.Has(InputBit::Right)) {
            hero_.PlayerPose = WalkingRight;
            if (X < RightWalkLimit) X = X + WalkStep;
        }
        if (input.Has(InputBit::Button1)) {
            // This press only starts aiming; throwing takes a fresh one.
            hero_.Aiming = 1;
            hero_.PlayerPose = Throwing;
            g.DXInput1.Consume(InputBit::Button1);
            hero_.AimShown = true;
            hero_.ArcLift = 80;
        }
    } else if (hero_.Aiming > 0) {
        if (input.Has(InputBit::Left)) {
            if (hero_.AimIndex > AimFirst &&
                g.Field.ArcX[hero_.AimIndex] + hero_.PlayerX > AimLeftEdge)
                --hero_.AimIndex;
        } else if (input.Has(InputBit::Right)) {
            if (hero_.AimIndex < AimLast &&
                g.Field.ArcX[hero_.AimIndex] + hero_.PlayerX < AimRightEdge)
                ++hero_.AimIndex;
        } else if (input.Has(InputBit::Up)) {
            hero_.AimStraight = 1;
            hero_.AimIndex = AimUp;
        } else if (input.Has(InputBit::Down)) {
            hero_.Aiming = 0;
            hero_.AimShown = false;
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
    shot.Kind = hero_.NextStone;

    // Keep the throw inside the walls, whatever the marker showed; the arc tables have no
    // negative entries, so a correction below 0 stops at 0.
    if (g.Field.ArcX[hero_.AimIndex] + hero_.PlayerX < AimLeftEdge)
        hero_.AimIndex = std::max(0, Round(18 - hero_.PlayerX));
    if (g.Field.ArcX[hero_.AimIndex] + hero_.PlayerX > AimRightEdge) hero_.AimIndex = AimFallback;

    // The direction is read two entries further round the arc than the marker sits.
    shot.DirX = hero_.AimStraight == 1 ? 0.0f : float(g.Field.ArcX[hero_.AimIndex + 2] / 32.0 - 1.08);
    shot.DirY = float(g.Field.ArcY[hero_.AimIndex + 2] / 32.0 - 1.08);

    if (shot.Kind == PowerStone) {
        shot.Image = g.FeatureList.Find("extrastones");
        shot.AnimSpeed = 0.01;
        shot.PatternBase = 0;
        shot.PatternCount = 2;
        shot.Looping = true;
    }

    hero_.AimShown = false;
    hero_.AimStraight = 0;
    shot.Y = hero_.PlayerY + 36;
    shot.X = std::min(hero_.PlayerX + 38, ShotRightmostX);
    hero_.Aiming = 0;
    hero_.PlayerPose = Throwing;

    hero_.NextStone = g.Field.DrawNextThrow(g.Rng);
}

void tplayer::CommonTail() {
    TForm1& g = GameOf(*this);
    if (g.Field.GameOverPending) {
        PatternBase = HitFrame;
        return;
    }
    hero_.PlayerX = X - 38;
    hero_.PlayerY = Y - 34;

    if (PoseTick < PoseTicksPerFrame) {
        ++PoseTick;
    } else {
        PoseTick = 0;
        PosePhase ^= 1;
        if (hero_.Cheer) {
            PatternBase = PosePhase;
            if (--hero_.CheerTime == 0) {
                hero_.Cheer = false;
                hero_.PlayerPose = Standing;
            }
        } else {
            switch (hero_.PlayerPose) {
                case Standing: PatternBase = StandFrame; break;
                case WalkingLeft: PatternBase = WalkLeftFrame + PosePhase; break;
                case WalkingRight: PatternBase = WalkRightFrame + PosePhase; break;
                case Throwing: PatternBase = AimFrame; break;
                default: break;
            }
        }
    }

    if (hero_.PlayerReset) ResetPosition();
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
    Y = 316 - g.Field.ArcX[hero_.HopPos];
    hero_.HopPos += HopStride;
    if (hero_.HopPos > HopEnd) {
        TFX1& puff = g.DXSpriteEngine1.Add<TFX1>();
        puff.Image = g.FeatureList.Item(HopPuffPicture);
        puff.X = std::trunc(X);
        puff.Y = std::trunc(Y);
        hero_.HopPos = HopRestart;
    }

    // Back and forth between the walls, turning on the step after reaching one.
    if (hero_.PlayerPose == WalkingLeft) {
        if (X > LeftWalkLimit)
            X = X - WalkStep;
        else
            hero_.PlayerPose = WalkingRight;
    } else if (hero_.PlayerPose == WalkingRight) {
        if (X < RightWalkLimit)
            X = X + WalkStep;
        else
            hero_.PlayerPose = WalkingLeft;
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
