// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Title.h"

#include "app/TForm1.h"
#include "effects/Text.h"

void TForm1::ResetToTitle() {
    // The timer is stopped while the title's picture set and sound set are loaded, then restarted
    // before the score is reset and the title is built.
    DXTimer1.Enabled = false;
    DXSpriteEngine1.Clear();
    DXInput1.ClearStates();
    Field.GameOverPending = false;
    LoadPictureSet("Tessel");
    LoadSoundSet("Ts");
    DXTimer1.Enabled = true;
    Scores.ResetScore();
    Title.Enter();
}

void TitleScreen::Enter() {
    ZoomStep = 0;
    // ScreenTicks starts afresh, so each visit to the title gets its full 500 ticks.
    Game.ScreenTicks = 0;
    Game.GameState = gsTitle;
    Game.ChooseMusic("title");
    TSpriteEngine& engine = Game.DXSpriteEngine1;
    PlacePicture(engine, Game.ImageList.Find("TitleLogo"), 165, 95, 0);
    // The player picture loops through its first two patterns.
    auto& hero = PlacePicture(engine, Game.FeatureList.Find("Player1"), 168, 210, 1);
    hero.PatternCount = 2;
    hero.Looping = true;
    hero.AnimSpeed = 0.012;
    PlacePicture(engine, Game.ImageList.Find("copyright"), 170, 290, 0);
    auto& prompt = engine.Add<tmessage>();
    prompt.X = 165;
    prompt.Y = 243;
    prompt.Message = 5;
    prompt.Mode = 1;
}

void TitleScreen::Tick() {
    ZoomIn();
    DrawBackdropAndSprites();
    Game.DXInput1.Poll();
    // The turn check comes first: on tick 500 the hall of fame follows even if the button is held.
    // ScreenTicks grows each tick and matches 500 only once.
    if (TurnIsOver()) Game.HallOfFame.Enter();
    else if (StartPressed()) StartTyping();
}

void TitleScreen::ZoomIn() {
    if (ZoomStep >= 300) return;
    // The zoom grows 10 a tick, from a 37 by 24 surface to 337 by 324 after 30 ticks. "introFX"
    // plays on the tick it arrives, and only from then on does the button start a game.
    ZoomStep += 10;
    if (ZoomStep == 300) Game.PlayWave("introFX");
    Game.DXDraw1.SetSurfaceSize(ZoomStep + 37, ZoomStep + 24);
}

bool TitleScreen::TurnIsOver() { return ++Game.ScreenTicks == 500; }

bool TitleScreen::StartPressed() const {
    return ZoomStep == 300 && Game.DXInput1.States().Has(InputBit::Button1);
}

void TitleScreen::StartTyping() {
    Game.PlayWave("start");
    // States are cleared so the starting press does not carry into code entry.
    Game.DXInput1.ClearStates();
    Game.CodeEntry.Enter();
}

Json::Object TitleScreen::Dump() const { return {{"ZoomStep", ZoomStep}}; }
