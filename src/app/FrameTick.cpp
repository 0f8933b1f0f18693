// SPDX-License-Identifier: GPL-3.0-or-later
// The frame tick: the one driver of the whole game.
#include <cmath>

#include "app/TForm1.h"

namespace {

// Sweeps, moves (with the lag count) and draws the sprites, before the screen's own step.
void RunSpriteEngine(TForm1& game, int lag) {
    game.DXSpriteEngine1.Dead();
    game.DXSpriteEngine1.Move(lag);
    game.DXSpriteEngine1.Draw(game.DXDraw1.Surface);
}

}  // namespace

void TForm1::FrameTick(int lag) {
    if (lag < 1) lag = 1;
    switch (GameState) {
        // Screens that draw their backdrop and move their sprites themselves, at a fixed step.
        case gsTitle: Title.Tick(); break;
        case gsEnding: Ending.Tick(); break;
        case gsCredits: Credits.Tick(); break;
        case gsLevelCode: CodeEntry.Tick(); break;
        case gsEnterInitials: Initials.Tick(); break;
        case gsHallOfFame: HallOfFame.Tick(); break;
        // The rest step after the engine has run.
        case gsPlaying: RunSpriteEngine(*this, lag); Level.Tick(); break;
        case gsStageClear: RunSpriteEngine(*this, lag); StageClear.Tick(); break;
        case gsGameOver: RunSpriteEngine(*this, lag); GameOver.Tick(); break;
        case gsLogoIntro: RunSpriteEngine(*this, lag); Logo.Tick(); break;
        default: RunSpriteEngine(*this, lag); break;
    }
    DXDraw1.Present();
    DXInput1.Poll();
}

void TForm1::DrawBackdrop() {
    if (PictureRef backdrop = ImageList.Find("titlefx")) {
        const Bitmap& surface = DXDraw1.Surface;
        backdrop->StretchDraw(DXDraw1.Surface, {0, 0, surface.Width(), surface.Height()},
                              BackdropFrame);
    }
    if (++BackdropDivider == 2) {
        BackdropDivider = 0;
        if (++BackdropFrame == 32) BackdropFrame = 0;
    }
}
