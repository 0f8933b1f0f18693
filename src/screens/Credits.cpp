// SPDX-License-Identifier: GPL-3.0-or-later
// The credits, last of the attract screens, and the ending after the last level.
#include "app/TForm1.h"
#include "effects/Particles.h"
#include "effects/Text.h"

namespace {

// Texts are 8-bit Western characters: \xE4 and \xF6 are the arrow glyphs, \xA8 draws nothing.
constexpr const char* kCreditsText =
    "     coding+    \xE4kalvex\xF6++    graphics+   *tremsolt*++ moral support+     #zub#\xA8";
constexpr const char* kEndingText =
    "      wow!!++congratulations!+finally..+youre through!**++ we hope you+ enj#yed gorbin!+     ******";

}  // namespace

void TForm1::FireSparkBurst(int picture, int z) {
    FireworkCentre[0] = Random(382) - 42;
    FireworkCentre[1] = Random(382) - 42;
    for (int i = 0; i < 8; ++i) {
        auto& spark = DXSpriteEngine1.Add<TFX3>();
        spark.X = FireworkCentre[0];
        spark.Y = FireworkCentre[1];
        spark.Power = Random(8);
        spark.Direction = i;
        spark.AnimSpeed = (Random(16) + 1) / 1000.0;
        spark.Image = FeatureList.Item(picture);
        spark.Looping = false;
        spark.SetZ(z);
    }
}

void TForm1::ShowCredits() {
    DXTimer1.Enabled = false;
    DXSpriteEngine1.Clear();
    DXInput1.ClearStates();
    LoadPictureSet("Vorlund");
    LoadSoundSet("Ts");
    PlayWave("sacone");
    GameState = gsCredits;
    PlacePicture(DXSpriteEngine1, ImageList.Find("crd"), 165, 45, 0);
    PlacePicture(DXSpriteEngine1, ImageList.Find("Zephlogo"), 165, 265, 0);
    auto& text = DXSpriteEngine1.Add<tstringsprite>();
    text.X = 200;
    text.Y = 235;
    text.SetText(kCreditsText);
    DXTimer1.Enabled = true;
}

void TForm1::CreditsTick() {
    DrawBackdrop();
    DXSpriteEngine1.Dead();
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
    DXInput1.Poll();
    // The counter goes on from the hall of fame's 1000.
    if (++ScreenTicks == 1500) {
        ResetToTitle();
        return;
    }
    if (ScreenTicks % 4 == 3) FireSparkBurst(1, 2);
    if (DXInput1.States().Has(InputBit::Button1)) {
        PlayWave("start");
        DXInput1.ClearStates();
        ResetToTitle();
    }
    DXInput1.Poll();
    if (DXInput1.States().Has(InputBit::Button1)) ResetToTitle();
}

void TForm1::ShowEnding() {
    BurstDelay = 250;
    DXTimer1.Enabled = false;
    DXSpriteEngine1.Clear();
    LoadPictureSet("bck");
    TSpriteEngine& engine = DXSpriteEngine1;
    for (int i = 0; i < 3; ++i) {
        auto& letter = engine.Add<tendsprite>();
        letter.SetZ(4);
        letter.PatternPos = i;
        letter.PhaseY = 8 * i;
        letter.PhaseX = 10 * i + 20;
    }
    for (int i = 0; i < 3; ++i) {
        auto& letter = engine.Add<tendsprite>();
        letter.SetZ(4);
        letter.PatternPos = i + 3;
        letter.PhaseY = 9 * i + 53;
        letter.PhaseX = 9 * i + 98;
    }
    auto& stone = engine.Add<tendsprite>();
    stone.SetZ(5);
    stone.Image = FeatureList.Item(12);
    stone.PatternCount = 2;
    stone.Looping = true;
    stone.AnimSpeed = 0.015;
    stone.PhaseY = 73;
    stone.PhaseX = 198;
    auto& hero = PlacePicture(engine, FeatureList.Item(13), 220, 290, 5);
    hero.PatternPos = 1;
    hero.PatternCount = 2;
    hero.Looping = true;
    hero.AnimSpeed = 0.016;
    GameState = gsEnding;
    auto& text = engine.Add<tstringsprite>();
    text.X = 160;
    text.Y = 210;
    text.SetZ(5);
    text.SetText(kEndingText);
    DXTimer1.Enabled = true;
}

void TForm1::EndingTick() {
    if (PictureRef backdrop = ImageList.Find("ep"))
        backdrop->StretchDraw(DXDraw1.Surface, {0, 0, DXDraw1.Surface.Width(), DXDraw1.Surface.Height()}, 0);
    if (BurstDelay > 0) {
        --BurstDelay;
    } else {
        BurstDelay = 48;
        if (Random(3) == 1) {
            const int a = Random(382) - 42, b = Random(382) - 42;
            for (int i = 0; i <= 16; ++i)
                for (int j = 0; j <= 7; ++j) {
                    auto& dust = DXSpriteEngine1.Add<TDust>();
                    dust.X = a + Random(i);
                    dust.Y = b + Random(i);
                    dust.Power = Random(j) - 3;
                    dust.Direction = j;
                }
        } else {
            FireSparkBurst(6, 2);
        }
    }
    if (DXInput1.States().Has(InputBit::Button1)) {
        DXInput1.ClearStates();
        if (Scores.HallRank(Scores.Score) >= 0) {
            ShowInitialsEntry();
            return;
        }
        ResetToTitle();
    }
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
    DXSpriteEngine1.Dead();
    DXInput1.Poll();
}
