// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Initials.h"

#include "app/TForm1.h"
#include "effects/Text.h"

namespace {
// The stored name keeps up to 16 characters, although the table shows only eight.
constexpr std::size_t kStoredNameLimit = 16;
}  // namespace

void InitialsScreen::Enter() {
    Game.ScreenTicks = 0;
    // LevelCode serves as the buffer for the typed initials, which is why it is cleared below and
    // read back in Finish. The code saved here is put back in Finish.
    SavedCode = Game.LevelCode;
    Game.DXTimer1.Enabled = false;
    Game.DXInput1.ClearStates();
    Game.LoadPictureSet("Tessel");
    Game.LoadSoundSet("Ts");
    Game.DXTimer1.Enabled = true;
    Game.KeyPreview = true;
    Game.DXSpriteEngine1.Clear();
    Game.DXDraw1.SetSurfaceSize(337, 324);
    Game.DXDraw1.Initialize();
    Game.GameState = gsEnterInitials;
    Game.ChooseMusic("title");
    Game.LevelCode.clear();

    TSpriteEngine& engine = Game.DXSpriteEngine1;
    auto& heading = engine.Add<TImageSprite>();
    heading.Image = Game.ImageList.Find("highmess");
    heading.X = 170;
    heading.Y = 74;
    heading.SetZ(1);
    // There are 13 slots, 16 pixels apart, from x 95 to 287. The cursor's BaseX of 95 matches the
    // first slot.
    for (int i = 0; i < 13; ++i) {
        auto& slot = engine.Add<TLetter>();
        slot.X = 95 + 16 * i;
        slot.Y = 210;
        Game.LetterSlots[i] = slot;
    }
    auto& cursor = engine.Add<tcursor>();
    cursor.Y = 210;
    cursor.BaseX = 95;
    cursor.SetZ(5);
    auto& hero = engine.Add<TImageSprite>();
    hero.Image = Game.FeatureList.Find("Player1");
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
    Game.DXTimer1.Enabled = true;
}

void InitialsScreen::Tick() {
    FireSparksNowAndThen();
    // Sparks that flew off for good are freed as they go, so a long wait costs nothing.
    Game.DXSpriteEngine1.Dead();
    DrawBackdropAndSprites();
}

void InitialsScreen::FireSparksNowAndThen() {
    // The count cycles from 1 to 16, so sparks fire once every 16 ticks, starting 16 ticks after
    // Enter.
    if (++Game.ScreenTicks != 16) return;
    Game.ScreenTicks = 0;
    FireScatteredSparks(6, 0);
}

void InitialsScreen::Finish() {
    Scoreboard& scores = Game.Scores;
    Game.PlayWave("start", true);
    Game.DXInput1.ClearStates();
    Game.DXTimer1.Enabled = false;
    Game.DXSpriteEngine1.Clear();
    // The typed name and the score overwrite the tenth place, and HallSettle runs before the hall
    // of fame redraws its table.
    scores.HallNames[9] = Game.LevelCode.substr(0, kStoredNameLimit);
    scores.HallScores[9] = scores.Score;
    scores.HallSettle();
    // The level code is restored before the hall of fame starts, so the typed initials do not
    // replace it.
    Game.LevelCode = SavedCode;
    Game.HallOfFame.Enter();
}

Json::Object InitialsScreen::Dump() const { return {{"SavedCode", SavedCode}}; }
