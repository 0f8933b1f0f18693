// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Screen.h"

#include "app/TForm1.h"

void Screen::MoveAndDrawSprites() {
    Game.DXSpriteEngine1.Move(8);
    Game.DXSpriteEngine1.Draw(Game.DXDraw1.Surface);
}

void Screen::DrawBackdropAndSprites() {
    Game.DrawBackdrop();
    MoveAndDrawSprites();
}

void Screen::DrawAttractFrame() {
    Game.DrawBackdrop();
    Game.DXSpriteEngine1.Dead();
    MoveAndDrawSprites();
    Game.DXInput1.Poll();
}

void Screen::BackToTitleOnButton() {
    if (Game.DXInput1.States().Has(InputBit::Button1)) {
        Game.PlayWave("start");
        Game.DXInput1.ClearStates();
        Game.ResetToTitle();
    }
    Game.DXInput1.Poll();
    if (Game.DXInput1.States().Has(InputBit::Button1)) Game.ResetToTitle();
}
