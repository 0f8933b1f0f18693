// SPDX-License-Identifier: GPL-3.0-or-later
// The stage-clear tally: the time left is paid out and the next level's code is shown.
#include "app/TForm1.h"
#include "effects/Text.h"

void TForm1::EnterStageClear() {
    LevelCode = CodeForLevel(int(LevelNo / 2 + 1));
    StagePassword = LevelCode;
    PlayWave("stageclear");
    GameState = gsStageClear;
    TallyDelay = 20;
    Hurry = false;
    if (StageText)
        StageText->SetText("++stage clear!++ time bonus++  " + std::to_string(TimeLeft) + " x 100");
    AimShown = false;
    PlayerPose = 1;
    FreezeTime = 0;
}

void TForm1::StageClearTick() {
    if (TimeLeft < 0) {
        if (DXInput1.States().Has(InputBit::Button1)) {
            DXInput1.ClearStates();
            StartLevel();
            PlayerReset = true;
        }
        return;
    }
    if (TallyDelay > 0) {
        --TallyDelay;
        return;
    }
    TallyDelay = 5;
    PlayWave("collect");
    const std::string t = (TimeLeft < 10 ? "0" : "") + std::to_string(TimeLeft);
    if (TimeUnitsDigit) TimeUnitsDigit->Glyph = TimeLeft % 10;
    if (TimeTensDigit) TimeTensDigit->Glyph = TimeLeft / 10;
    if (StageText)
        StageText->SetText("stage clear!++ time bonus++  " + t + " x 100+++  password+" + StagePassword);
    AddScore(100);
    --TimeLeft;
    DXInput1.ClearStates();
}
