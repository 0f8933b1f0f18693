// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Screen.h"

#include "app/TForm1.h"
#include "effects/Particles.h"

void Screen::MoveAndDrawSprites() {
    // The move step is always 8, whatever lag the timer reports.
    Game.DXSpriteEngine1.Move(8);
    Game.DXSpriteEngine1.Draw(Game.DXDraw1.Surface);
}

void Screen::DrawBackdropAndSprites() {
    Game.DrawBackdrop();
    MoveAndDrawSprites();
}

void Screen::DrawAttractFrame() {
    Game.DrawBackdrop();
    // Dead sprites are swept before the move, so the ones killed last frame are not moved or
    // drawn.
    Game.DXSpriteEngine1.Dead();
    MoveAndDrawSprites();
    Game.DXInput1.Poll();
}

void Screen::BackToTitleOnButton() {
    // After a press, ResetToTitle clears the states and rebuilds the title; then input is polled,
    // and a button still held runs ResetToTitle a second time.
    if (Game.DXInput1.States().Has(InputBit::Button1)) {
        Game.PlayWave("start");
        Game.DXInput1.ClearStates();
        Game.ResetToTitle();
    }
    Game.DXInput1.Poll();
    if (Game.DXInput1.States().Has(InputBit::Button1)) Game.ResetToTitle();
}

void Screen::FireSparkBurst(int picture, int z) {
    int (&centre)[2] = Game.FireworkCentre;
    // The centre is kept in FireworkCentre and moved 42 up and left of the Random(382) values.
    // Every spark starts there, with Direction 0 to 7, one for each.
    centre[0] = Game.Random(382) - 42;
    centre[1] = Game.Random(382) - 42;
    for (int i = 0; i < 8; ++i) {
        auto& spark = Game.DXSpriteEngine1.Add<TFX3>();
        spark.X = centre[0];
        spark.Y = centre[1];
        // Here Power can be Random's 0, while the scattered sparks add 1.
        spark.Power = Game.Random(8);
        spark.Direction = i;
        // AnimSpeed comes from a Random(16) draw: a draw of 3 gives (3 + 1) / 1000 = 0.004.
        spark.AnimSpeed = (Game.Random(16) + 1) / 1000.0;
        spark.Image = Game.FeatureList.Item(picture);
        spark.Looping = false;
        spark.SetZ(z);
    }
}

void Screen::FireScatteredSparks(int picture, int z) {
    for (int i = 0; i < 8; ++i) {
        auto& spark = Game.DXSpriteEngine1.Add<TFX3>();
        spark.X = Game.Random(382) - 42;
        spark.Y = Game.Random(382) - 42;
        spark.Power = Game.Random(8) + 1;
        spark.Direction = i;
        spark.AnimSpeed = (Game.Random(16) + 1) / 1000.0;
        // With EachItsOwnPicture, spark i takes picture i, so items 0 to 7 of FeatureList are
        // used.
        spark.Image = Game.FeatureList.Item(picture == EachItsOwnPicture ? i : picture);
        spark.Looping = false;
        spark.SetZ(z);
    }
}
