// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen, which every game starts from, and the level-code screen.
#include "app/TForm1.h"
#include "effects/Text.h"

void TForm1::ResetToTitle() {
    DXTimer1.Enabled = false;
    DXSpriteEngine1.Clear();
    DXInput1.ClearStates();
    Field.GameOverPending = false;
    LoadPictureSet("Tessel");
    LoadSoundSet("Ts");
    DXTimer1.Enabled = true;
    Scores.ResetScore();
    ShowTitle();
}

void TForm1::ShowTitle() {
    ZoomStep = 0;
    ScreenTicks = 0;
    GameState = gsTitle;
    TSpriteEngine& engine = DXSpriteEngine1;
    PlacePicture(engine, ImageList.Find("TitleLogo"), 165, 95, 0);
    auto& hero = PlacePicture(engine, FeatureList.Find("Player1"), 168, 210, 1);
    hero.PatternCount = 2;
    hero.Looping = true;
    hero.AnimSpeed = 0.012;
    PlacePicture(engine, ImageList.Find("copyright"), 170, 290, 0);
    auto& prompt = engine.Add<tmessage>();
    prompt.X = 165;
    prompt.Y = 243;
    prompt.Message = 5;
    prompt.Mode = 1;
}

void TForm1::TitleTick() {
    if (ZoomStep < 300) {
        ZoomStep += 10;
        if (ZoomStep == 300) PlayWave("introFX");
        DXDraw1.SetSurfaceSize(ZoomStep + 37, ZoomStep + 24);
    }
    DrawBackdrop();
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
    DXInput1.Poll();
    if (++ScreenTicks == 500) {
        ShowHallOfFame();
    } else if (ZoomStep == 300 && DXInput1.States().Has(InputBit::Button1)) {
        PlayWave("start");
        DXInput1.ClearStates();
        ShowLevelCodeScreen();
    }
}

void TForm1::ShowLevelCodeScreen() {
    DXTimer1.Enabled = false;
    KeyPreview = true;
    DXSpriteEngine1.Clear();
    DXDraw1.SetSurfaceSize(337, 324);
    DXDraw1.Initialize();
    GameState = gsLevelCode;
    for (int i = 0; i < 13; ++i) {
        auto& slot = DXSpriteEngine1.Add<TLetter>();
        slot.X = 65 + 16 * i;
        slot.Y = 230;
        LetterSlots[i] = slot;
    }
    ShowTypedText();
    auto& cursor = DXSpriteEngine1.Add<tcursor>();
    cursor.Y = 230;
    cursor.BaseX = 65;
    cursor.SetZ(5);
    PlacePicture(DXSpriteEngine1, ImageList.Find("TitleLogo"), 165, 95, 0);
    auto& prompt = DXSpriteEngine1.Add<tstringsprite>();
    prompt.X = 200;
    prompt.Y = 290;
    prompt.SetText("+++enter level code");
    DXTimer1.Enabled = true;
}

void TForm1::LevelCodeTick() {
    DrawBackdrop();
    DXSpriteEngine1.Move(8);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
}

void TForm1::ShowTypedText() {
    for (auto& slot : LetterSlots)
        if (slot) slot->Glyph = 0;
    // Slot 0 stays empty; a space gives a negative glyph, which shows nothing.
    for (std::size_t k = 1; k <= std::min<std::size_t>(LevelCode.size(), 12); ++k)
        if (LetterSlots[k]) LetterSlots[k]->Glyph = int(std::uint8_t(LevelCode[k - 1])) - 64;
}
