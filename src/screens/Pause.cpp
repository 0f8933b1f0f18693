// SPDX-License-Identifier: GPL-3.0-or-later
// Pausing play: a banner, a greyed still frame, and no ticks until the command comes again.
#include "screens/Pause.h"

#include "app/TForm1.h"

// The banner shows pattern 7 of the "messages" picture, and AnimSpeed 0 keeps it on that frame;
// with no picture found, PatternCount is 0.
tpausemess::tpausemess(TSpriteEngine& engine) : TImageSprite(engine) {
    Image = GameOf(engine).FeatureList.Find("messages");
    PatternCount = Image ? Image->PatternCount() : 0;
    PatternPos = 7;
    AnimSpeed = 0;
}

void tpausemess::MoveStep(int lag) {
    TImageSprite::MoveStep(lag);
    // The banner removes itself on its first move after Paused goes back to 0.
    if (GameOf(*this).Paused == 0) Kill();
}

void TForm1::Pause1Click() {
    // Pausing works only during play. A nonzero Paused means paused, so the same command resumes:
    // the timer restarts and the menu tick is cleared.
    if (GameState != gsPlaying) return;
    MenuItem* item = MainMenu1.ByName("Pause1");
    if (Paused != 0) {
        DXTimer1.Enabled = true;
        PlayWave("pause");
        if (item) item->Checked = false;
        Paused = 0;
        PauseMusic(false);
        return;
    }
    Paused = 5;
    PauseMusic(true);
    auto& banner = DXSpriteEngine1.Add<tpausemess>();
    banner.X = 130;
    banner.Y = 140;
    banner.Visible = true;
    banner.SetZ(5);
    PlayWave("pause");
    // The banner is moved and drawn once and presented. The frame is then copied, greyed and drawn
    // back, and the timer stops last so this grey still frame stays on screen.
    DXSpriteEngine1.Move(3);
    DXSpriteEngine1.Draw(DXDraw1.Surface);
    DXDraw1.Present();
    Tempdib = DXDraw1.Surface;
    Tempdib.Greyscale(16);
    DXDraw1.Surface.Draw(Tempdib, {0, 0, Tempdib.Width(), Tempdib.Height()}, 0, 0);
    DXDraw1.Present();
    DXTimer1.Enabled = false;
    if (item) item->Checked = true;
}
