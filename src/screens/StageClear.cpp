// SPDX-License-Identifier: GPL-3.0-or-later
// The stage-clear tally: the time left is paid out and the next level's code is shown.
#include "app/TForm1.h"
#include "effects/Text.h"

void TForm1::EnterStageClear() {
    LevelCode = CodeForLevel(int(Field.LevelNo / 2 + 1));
    StagePassword = LevelCode;
    PlayWave("stageclear");
    GameState = gsStageClear;
    TallyDelay = 20;
    Field.Hurry = false;
    if (StageText)
        StageText->SetText("++stage clear!++ time bonus++  " + std::to_string(Field.TimeLeft) + " x 100");
    Field.Hero.AimShown = false;
    Field.Hero.PlayerPose = 1;
    Field.FreezeTime = 0;
}

void TForm1::StageClearTick() {
    if (Field.TimeLeft < 0) {
        if (DXInput1.States().Has(InputBit::Button1)) {
            DXInput1.ClearStates();
            StartLevel();
            Field.Hero.PlayerReset = true;
        }
        return;
    }
    if (TallyDelay > 0) {
        --TallyDelay;
        return;
    }
    TallyDelay = 5;
    PlayWave("collect");
    const std::string t = (Field.TimeLeft < 10 ? "0" : "") + std::to_string(Field.TimeLeft);
    if (TimeUnitsDigit) TimeUnitsDigit->Glyph = Field.TimeLeft % 10;
    if (TimeTensDigit) TimeTensDigit->Glyph = Field.TimeLeft / 10;
    if (StageText)
        StageText->SetText("stage clear!++ time bonus++  " + t + " x 100+++  password+" + StagePassword);
    AddScore(100);
    --Field.TimeLeft;
    DXInput1.ClearStates();
}
