// The game-over screen: a white flash fading to the last frame in grey, and the banner.
#include "app/TForm1.h"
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
    // Button 1 leads on to the initials or the title, which come with the hall of fame.
}
