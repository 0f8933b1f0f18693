// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Credits.h"

#include "app/TForm1.h"
#include "effects/Text.h"

namespace {

// Texts are 8-bit Western characters: \xE4 and \xF6 are the arrow glyphs, \xA8 draws nothing.
constexpr const char* kCreditsText =
    "     coding+    \xE4kalvex\xF6++    graphics+   *tremsolt*++ moral support+     #zub#\xA8";

}  // namespace

void CreditsScreen::Enter() {
    TSpriteEngine& engine = Game.DXSpriteEngine1;
    // The timer stays off while the engine is cleared and the screen is rebuilt, and it is
    // switched back on only as the last step of Enter.
    Game.DXTimer1.Enabled = false;
    engine.Clear();
    Game.DXInput1.ClearStates();
    Game.LoadPictureSet("Vorlund");
    Game.LoadSoundSet("Ts");
    Game.PlayWave("sacone");
    Game.GameState = gsCredits;
    Game.ChooseMusic("");
    PlacePicture(engine, Game.ImageList.Find("crd"), 165, 45, 0);
    PlacePicture(engine, Game.ImageList.Find("Zephlogo"), 165, 265, 0);
    auto& text = engine.Add<tstringsprite>();
    text.X = 200;
    text.Y = 235;
    text.SetText(kCreditsText);
    Game.DXTimer1.Enabled = true;
}

void CreditsScreen::Tick() {
    DrawAttractFrame();
    if (TurnIsOver()) {
        Game.ResetToTitle();
        return;
    }
    FireworksNowAndThen();
    BackToTitleOnButton();
}

// Enter leaves ScreenTicks as it is, so when the hall of fame hands over at tick 1000 the credits
// run from 1001 to 1500, which is 500 ticks.
bool CreditsScreen::TurnIsOver() { return ++Game.ScreenTicks == 1500; }

void CreditsScreen::FireworksNowAndThen() {
    // Coming from the hall of fame, bursts fire on ticks 1003, 1007, 1011 and so on, every fourth
    // tick.
    if (Game.ScreenTicks % 4 == 3) FireSparkBurst(1, 2);
}
