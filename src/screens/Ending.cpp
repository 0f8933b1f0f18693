// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Ending.h"

#include "app/TForm1.h"
#include "effects/Particles.h"
#include "effects/Text.h"

namespace {

// Texts are 8-bit Western characters.
constexpr const char* kEndingText =
    "      wow!!++congratulations!+finally..+youre through!**++ we hope you+ enj#yed gorbin!+     ******";

}  // namespace

void EndingScreen::Enter() {
    // The first burst waits 250 ticks. BurstNowAndThen counts this down to 0 and fires on tick
    // 251.
    BurstDelay = 250;
    Game.DXTimer1.Enabled = false;
    Game.DXSpriteEngine1.Clear();
    Game.LoadPictureSet("bck");
    TSpriteEngine& engine = Game.DXSpriteEngine1;
    // The first trio takes patterns 0 to 2 and the second trio 3 to 5, each letter with its own
    // PhaseX and PhaseY.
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
    stone.Image = Game.FeatureList.Item(12);
    stone.PatternCount = 2;
    stone.Looping = true;
    stone.AnimSpeed = 0.015;
    stone.PhaseY = 73;
    stone.PhaseX = 198;
    auto& hero = PlacePicture(engine, Game.FeatureList.Item(13), 220, 290, 5);
    hero.PatternPos = 1;
    hero.PatternCount = 2;
    hero.Looping = true;
    hero.AnimSpeed = 0.016;
    Game.GameState = gsEnding;
    Game.ChooseMusic("ending", false);
    auto& text = engine.Add<tstringsprite>();
    text.X = 160;
    text.Y = 210;
    text.SetZ(5);
    text.SetText(kEndingText);
    Game.DXTimer1.Enabled = true;
}

// The backdrop is drawn before the sprites so they appear over it. When LeaveOnButton goes to the
// title it returns false, so the sprites still move and draw on that tick.
void EndingScreen::Tick() {
    DrawBackdrop();
    BurstNowAndThen();
    if (LeaveOnButton()) return;
    MoveAndDrawSprites();
    Game.DXSpriteEngine1.Dead();
    Game.DXInput1.Poll();
}

void EndingScreen::DrawBackdrop() {
    Bitmap& surface = Game.DXDraw1.Surface;
    if (PictureRef backdrop = Game.ImageList.Find("ep"))
        backdrop->StretchDraw(surface, {0, 0, surface.Width(), surface.Height()}, 0);
}

void EndingScreen::BurstNowAndThen() {
    if (BurstDelay > 0) {
        --BurstDelay;
        return;
    }
    // After the first burst, the 48-tick countdown plus the firing tick put one burst every 49
    // ticks.
    BurstDelay = 48;
    Burst();
}

void EndingScreen::Burst() {
    // Only a draw of 1 makes a dust cloud. The other two values of Random(3) fire a spark burst,
    // so sparks come two times in three.
    if (Game.Random(3) != 1) {
        FireSparkBurst(6, 2);
        return;
    }
    // Random(n) gives 0 to n - 1, so each centre lies between -42 and 339.
    const int a = Game.Random(382) - 42, b = Game.Random(382) - 42;
    // There are 17 rings of 8 directions, which makes 136 dust sprites. Ring i is scattered by up
    // to i - 1 pixels, so later rings spread wider.
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 7; ++j) {
            auto& dust = Game.DXSpriteEngine1.Add<TDust>();
            dust.X = a + Game.Random(i);
            dust.Y = b + Game.Random(i);
            // For j = 7 the power is between -3 and 3.
            dust.Power = Game.Random(j) - 3;
            dust.Direction = j;
        }
}

bool EndingScreen::LeaveOnButton() {
    if (!Game.DXInput1.States().Has(InputBit::Button1)) return false;
    // The press is cleared so the next screen does not take it as its own.
    Game.DXInput1.ClearStates();
    // A rank of 0 or more means the score earns a place.
    if (Game.Scores.HallRank(Game.Scores.Score) >= 0) {
        Game.Initials.Enter();
        return true;
    }
    Game.ResetToTitle();
    return false;
}

Json::Object EndingScreen::Dump() const { return {{"BurstDelay", BurstDelay}}; }
