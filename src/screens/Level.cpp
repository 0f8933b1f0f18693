// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a level and the in-game tick with its clock.
#include "app/TForm1.h"
#include "effects/Particles.h"
#include "effects/Text.h"
#include "playfield/Aiming.h"
#include "playfield/Backdrop.h"
#include "playfield/Player.h"

void TForm1::PrepareForPlay() {
    DXDraw1.SetSurfaceSize(256, 323);
    DXDraw1.Initialize();
    DXInput1.ClearStates();
    DXTimer1.Enabled = false;
    DXSpriteEngine1.Clear();
}

void TForm1::StartGameAt(std::uint32_t levelNo) {
    PrepareForPlay();
    Field.LevelNo = levelNo;
    if (StartLevel()) DXTimer1.Enabled = true;
}

bool TForm1::StartLevel() {
    DXTimer1.Enabled = false;
    DXSpriteEngine1.Clear();
    if (Field.LevelNo > 238) {
        ShowEnding();
        return true;
    }
    if (!SetUpLevel()) return false;

    TSpriteEngine& engine = DXSpriteEngine1;
    engine.Add<tsweat>();
    engine.Add<tback>().Y = 1;
    PlacePicture(engine, ImageList.Find("borderl"), 10, 150, 2);
    PlacePicture(engine, ImageList.Find("borderr"), 246, 150, 2);
    PlacePicture(engine, ImageList.Find("bordero"), 127, 10, 2);
    for (TImageSprite* aim : {static_cast<TImageSprite*>(&engine.Add<TArcus>()),
                              static_cast<TImageSprite*>(&engine.Add<TAngle>())}) {
        aim->X = 200;
        aim->Y = 200;
    }
    auto& preview = engine.Add<TPVshot>();
    preview.X = 60;
    preview.Y = 13;
    Field.Hero.NextStone = Field.DrawNextStone(Rng);
    PlacePicture(engine, ImageList.Find("boden1"), 128, 307, 1);
    auto& hero = engine.Add<tplayer>(Field.Hero);
    hero.Visible = true;
    Player = hero;
    auto& stageText = engine.Add<tstringsprite2>();
    stageText.X = 190;
    stageText.Y = 230;
    StageText = stageText;
    ShowTimeDigits();
    return true;
}

void TForm1::InGameTick() {
    if (Field.GameOverPending) {
        Field.GameOverPending = false;
        StartGameOver();
        return;
    }
    if (Field.EnemyCount == 0) {
        EnterStageClear();
        return;
    }
    if (Field.FreezeTime > 0) {
        --Field.FreezeTime;
    } else if (Field.ClockTicks != 0) {
        --Field.ClockTicks;
    } else {
        --Field.TimeLeft;
        ShowTimeDigits();
        if (Field.TimeLeft <= 0) {
            Field.GameOverPending = true;
        } else {
            if (Field.TimeLeft < 10) {
                Field.Hurry = true;
                PlayWave("hurry");
            }
            Field.ClockTicks = 128;
        }
    }
    if (HighFx && Random(4096) == 64) DustBurst();
}
