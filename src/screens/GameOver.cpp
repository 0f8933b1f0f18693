// SPDX-License-Identifier: GPL-3.0-or-later
// The game-over screen: a white flash fading to the last frame in grey, and the banner.
#include "app/TForm1.h"
#include "effects/Particles.h"
#include "effects/Text.h"

void TForm1::StartGameOver() {
    DXTimer1.Enabled = false;
    if (MenuItem* pause = MainMenu1.ByName("Pause1")) pause->Enabled = false;
    Tempdib = DXDraw1.Surface;
    Tempdib.Greyscale(256);
    FadeLevel = 250;
    GameState = gsGameOver;
    PlayWave("gameover1");
    DXSpriteEngine1.Clear();
    DXInput1.ClearStates();
    auto& banner = DXSpriteEngine1.Add<tmessage>();
    banner.Message = 1;
    banner.Mode = 2;
    banner.SetZ(4);
    banner.X = 127;
    DXTimer1.Enabled = true;
}

void TForm1::GameOverTick() {
    Bitmap& surface = DXDraw1.Surface;
    if (FadeLevel > 0) {
        surface.Fill(RGB(FadeLevel, FadeLevel, FadeLevel));
        if (FadeLevel == 25) surface.Draw(Tempdib, {0, 0, Tempdib.Width(), Tempdib.Height()}, 0, 0);
        FadeLevel -= 25;
        return;
    }
    surface.Draw(Tempdib, {0, 0, Tempdib.Width(), Tempdib.Height()}, 0, 0);
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(surface);
    DXInput1.Poll();
    if (DXInput1.States().Has(InputBit::Button1)) {
        if (Scores.HallRank(Scores.Score) < 0) ResetToTitle();
        else ShowInitialsEntry();
    }
}

void TForm1::ShowInitialsEntry() {
    ScreenTicks = 0;
    SavedCode = LevelCode;
    DXTimer1.Enabled = false;
    DXInput1.ClearStates();
    LoadPictureSet("Tessel");
    LoadSoundSet("Ts");
    DXTimer1.Enabled = true;
    KeyPreview = true;
    DXSpriteEngine1.Clear();
    DXDraw1.SetSurfaceSize(337, 324);
    DXDraw1.Initialize();
    GameState = gsEnterInitials;
    LevelCode.clear();

    TSpriteEngine& engine = DXSpriteEngine1;
    auto& heading = engine.Add<TImageSprite>();
    heading.Image = ImageList.Find("highmess");
    heading.X = 170;
    heading.Y = 74;
    heading.SetZ(1);
    for (int i = 0; i < 13; ++i) {
        auto& slot = engine.Add<TLetter>();
        slot.X = 95 + 16 * i;
        slot.Y = 210;
        LetterSlots[i] = slot;
    }
    auto& cursor = engine.Add<tcursor>();
    cursor.Y = 210;
    cursor.BaseX = 95;
    cursor.SetZ(5);
    auto& hero = engine.Add<TImageSprite>();
    hero.Image = FeatureList.Find("Player1");
    hero.X = 168;
    hero.Y = 135;
    hero.SetZ(2);
    hero.PatternCount = 2;
    hero.Looping = true;
    hero.AnimSpeed = 0.012;
    auto& text = engine.Add<tstringsprite>();
    text.X = 200;
    text.Y = 290;
    text.SetText("++congratulations!+++ enter initials");
    DXTimer1.Enabled = true;
}

void TForm1::InitialsTick() {
    if (++ScreenTicks == 16) {
        ScreenTicks = 0;
        for (int i = 0; i < 8; ++i) {
            auto& spark = DXSpriteEngine1.Add<TFX3>();
            spark.X = Random(382) - 42;
            spark.Y = Random(382) - 42;
            spark.Power = Random(8) + 1;
            spark.Direction = i;
            spark.AnimSpeed = (Random(16) + 1) / 1000.0;
            spark.Image = FeatureList.Item(6);
            spark.Looping = false;
            spark.SetZ(0);
        }
    }
    // Sparks that flew off for good are freed as they go, so a long wait costs nothing.
    DXSpriteEngine1.Dead();
    DrawBackdrop();
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
}
