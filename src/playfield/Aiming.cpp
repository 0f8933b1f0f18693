// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Aiming.h"

#include "app/TForm1.h"

namespace {

constexpr int ArcLiftStep = 10;
constexpr int PreviewBlinkSteps = 16;

}  // namespace

TArcus::TArcus(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).ImageList.Find("Stones");
    SetZ(2);
    if (Image) {
        Width = Image->PatternW();
        Height = Image->PatternH();
        PatternCount = Image->PatternCount();
    }
    PatternPos = 0;
    AnimSpeed = 0;
    Visible = true;
}

void TArcus::MoveStep(int lag) {
    TForm1& g = GameOf(*this);
    // Shows the stone that the next throw will carry.
    PatternPos = g.NextStone + 1;
    if (g.ArcLift > 0) g.ArcLift -= ArcLiftStep;
    if (g.AimShown) {
        Visible = true;
        TImageSprite::MoveStep(lag);
        X = g.ArcX[g.AimIndex] + g.PlayerX;
        Y = g.ArcY[g.AimIndex] + g.PlayerY + g.ArcLift;
    } else {
        Visible = false;
    }
}

TAngle::TAngle(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(*this).FeatureList.Find("Angle");
    SetZ(2);
    PatternCount = 0;
    PatternPos = 0;
    AnimSpeed = 0;
    Visible = true;
}

void TAngle::MoveStep(int lag) {
    // A still picture: no pattern step.
    (void)lag;
    const TForm1& g = GameOf(*this);
    if (g.AimShown) {
        Visible = true;
        X = g.PlayerX + 42;
        Y = g.PlayerY + 24 + g.ArcLift;
    } else {
        Visible = false;
    }
}

TPVshot::TPVshot(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& g = GameOf(*this);
    Image = g.ImageList.Find("Stones");
    SetZ(4);
    PatternPos = g.NextStone;
    AnimSpeed = 0.035;
    PatternCount = Image ? Image->PatternCount() : 0;
    BlinkCount = 0;
    Visible = true;
}

void TPVshot::MoveStep(int lag) {
    const TForm1& g = GameOf(*this);
    PatternPos = g.NextStone + 1;
    if (++BlinkCount >= PreviewBlinkSteps) {
        BlinkCount = 0;
        Visible = !Visible;
    }
    // The drift this adds stays below one pattern for any sane lag.
    TImageSprite::MoveStep(lag);
}
