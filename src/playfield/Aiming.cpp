// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Aiming.h"

#include "app/TForm1.h"

namespace {

// Pixels ArcLift loses per move step: from the 80 that starting to aim sets, the offset reaches 0
// after 8 steps.
constexpr int ArcLiftStep = 10;
// Move steps per visibility toggle, so the preview shows for 16 steps and hides for 16.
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
    PatternPos = g.Field.Hero.NextStone + 1;
    // Counts down only while above zero, so the marker and the gauge, both offset by ArcLift,
    // settle on the arc together.
    if (g.Field.Hero.ArcLift > 0) g.Field.Hero.ArcLift -= ArcLiftStep;
    if (g.Field.Hero.AimShown) {
        Visible = true;
        TImageSprite::MoveStep(lag);
        // The arc spot is relative to the published hero position; AimIndex 32 gives ArcX 32 and
        // ArcY 0, so the marker stands at PlayerX + 32, PlayerY + ArcLift.
        X = g.Field.ArcX[g.Field.Hero.AimIndex] + g.Field.Hero.PlayerX;
        Y = g.Field.ArcY[g.Field.Hero.AimIndex] + g.Field.Hero.PlayerY + g.Field.Hero.ArcLift;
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
    if (g.Field.Hero.AimShown) {
        Visible = true;
        // Fixed offsets from the hero, with no arc entry: only ArcLift moves the gauge relative to
        // it.
        X = g.Field.Hero.PlayerX + 42;
        Y = g.Field.Hero.PlayerY + 24 + g.Field.Hero.ArcLift;
    } else {
        Visible = false;
    }
}

TPVshot::TPVshot(TSpriteEngine& engine) : TImageSprite(engine) {
    TForm1& g = GameOf(*this);
    Image = g.ImageList.Find("Stones");
    SetZ(4);
    PatternPos = g.Field.Hero.NextStone;
    AnimSpeed = 0.035;
    PatternCount = Image ? Image->PatternCount() : 0;
    BlinkCount = 0;
    Visible = true;
}

void TPVshot::MoveStep(int lag) {
    const TForm1& g = GameOf(*this);
    // Same pattern as the marker: the grid value of the next stone, one above NextStone.
    PatternPos = g.Field.Hero.NextStone + 1;
    if (++BlinkCount >= PreviewBlinkSteps) {
        BlinkCount = 0;
        Visible = !Visible;
    }
    // The drift this adds stays below one pattern for any sane lag.
    TImageSprite::MoveStep(lag);
}
