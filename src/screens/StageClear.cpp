// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/StageClear.h"

#include "app/TForm1.h"
#include "effects/Text.h"

void StageClearScreen::Enter() {
    Playfield& field = Game.Field;
    // The shown code is the one for LevelNo / 2 + 1; LevelNo 4 gives the code of level 3. It is
    // copied into StagePassword for the tally text.
    Game.LevelCode = Game.CodeForLevel(int(field.LevelNo / 2 + 1));
    StagePassword = Game.LevelCode;
    Game.PlayWave("stageclear");
    Game.GameState = gsStageClear;
    // The first unit is paid after a wait of 20 ticks.
    TallyDelay = 20;
    field.Hurry = false;
    if (Game.StageText)
        Game.StageText->SetText("++stage clear!++ time bonus++  " + std::to_string(field.TimeLeft) + " x 100");
    field.Hero.AimShown = false;
    field.Hero.PlayerPose = 1;
    field.FreezeTime = 0;
}

void StageClearScreen::Tick() {
    // Once TimeLeft is below 0, only the button is watched. Otherwise each unit waits out
    // TallyDelay: the first is paid on tick 21, then one every 6 ticks, since the delay is reset
    // to 5.
    if (TallyDone()) {
        NextLevelOnButton();
        return;
    }
    if (Waiting()) return;
    PayOutOneUnit();
}

// The tally runs down to -1, so unit 0 is paid too: TimeLeft 3 pays 3, 2, 1 and 0, four times 100
// points.
bool StageClearScreen::TallyDone() const { return Game.Field.TimeLeft < 0; }

void StageClearScreen::NextLevelOnButton() {
    if (!Game.DXInput1.States().Has(InputBit::Button1)) return;
    Game.DXInput1.ClearStates();
    // PlayerReset is set on the hero after the level is rebuilt.
    Game.Level.Enter();
    Game.Field.Hero.PlayerReset = true;
}

bool StageClearScreen::Waiting() {
    if (TallyDelay <= 0) return false;
    --TallyDelay;
    return true;
}

void StageClearScreen::PayOutOneUnit() {
    Playfield& field = Game.Field;
    TallyDelay = 5;
    Game.PlayWave("collect");
    // Units below 10 get a leading zero: 7 shows as "07", with units glyph 7 and tens glyph 0.
    const std::string t = (field.TimeLeft < 10 ? "0" : "") + std::to_string(field.TimeLeft);
    if (Game.TimeUnitsDigit) Game.TimeUnitsDigit->Glyph = field.TimeLeft % 10;
    if (Game.TimeTensDigit) Game.TimeTensDigit->Glyph = field.TimeLeft / 10;
    if (Game.StageText)
        Game.StageText->SetText("stage clear!++ time bonus++  " + t + " x 100+++  password+" + StagePassword);
    Game.AddScore(100);
    --field.TimeLeft;
    // States are cleared after each unit, so a press during the tally is dropped and only a press
    // after the last unit starts the next level.
    Game.DXInput1.ClearStates();
}

Json::Object StageClearScreen::Dump() const {
    return {
        {"TallyDelay", TallyDelay},
        {"StagePassword", StagePassword},
    };
}
