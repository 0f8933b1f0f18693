// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/GameOver.h"

#include "app/TForm1.h"
#include "effects/Text.h"

void GameOverScreen::Enter() {
    Game.DXTimer1.Enabled = false;
    if (MenuItem* pause = Game.MainMenu1.ByName("Pause1")) pause->Enabled = false;
    // The last frame is kept before the engine is cleared, and it is drawn in grey once the flash
    // is over.
    Game.Tempdib = Game.DXDraw1.Surface;
    Game.Tempdib.Greyscale(256);
    FadeLevel = 250;
    Game.GameState = gsGameOver;
    Game.ChooseMusic("");
    Game.PlayWave("gameover1");
    Game.DXSpriteEngine1.Clear();
    Game.DXInput1.ClearStates();
    auto& banner = Game.DXSpriteEngine1.Add<tmessage>();
    banner.Message = 1;
    banner.Mode = 2;
    banner.SetZ(4);
    banner.X = 127;
    Game.DXTimer1.Enabled = true;
}

void GameOverScreen::Tick() {
    // While the flash fades nothing else runs, and input is not polled, so the button has no
    // effect yet.
    if (Fading()) return;
    DrawGreyFrame();
    MoveAndDrawSprites();
    Game.DXInput1.Poll();
    LeaveOnButton();
}

bool GameOverScreen::Fading() {
    if (FadeLevel <= 0) return false;
    Bitmap& surface = Game.DXDraw1.Surface;
    const Bitmap& still = Game.Tempdib;
    // Starting from 250, the fill steps 250, 225, down to 25 over ten ticks, and the frozen frame
    // is drawn on the tenth. FadeLevel then reaches 0 and the fade ends.
    surface.Fill(RGB(FadeLevel, FadeLevel, FadeLevel));
    if (FadeLevel == 25) surface.Draw(still, {0, 0, still.Width(), still.Height()}, 0, 0);
    FadeLevel -= 25;
    return true;
}

void GameOverScreen::DrawGreyFrame() {
    const Bitmap& still = Game.Tempdib;
    Game.DXDraw1.Surface.Draw(still, {0, 0, still.Width(), still.Height()}, 0, 0);
}

void GameOverScreen::LeaveOnButton() {
    if (!Game.DXInput1.States().Has(InputBit::Button1)) return;
    // A negative rank means the score earns no place in the hall.
    if (Game.Scores.HallRank(Game.Scores.Score) < 0) Game.ResetToTitle();
    else Game.Initials.Enter();
}

Json::Object GameOverScreen::Dump() const { return {{"FadeLevel", FadeLevel}}; }
