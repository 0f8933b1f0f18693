// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/Level.h"

#include "app/TForm1.h"
#include "effects/Particles.h"
#include "effects/Text.h"
#include "playfield/Aiming.h"
#include "playfield/Backdrop.h"
#include "playfield/Player.h"

// Readies the form for play: the surface is set to the playfield's 256 by 323 size, held input is
// cleared so a press from the screen before does not carry into the level, and the frame timer
// stays off while the sprites are swept away.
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
    // Enter never starts the frame timer itself, so only this call does, and only when Enter
    // returns true; the ending also returns true, so the timer runs for it.
    if (Level.Enter()) DXTimer1.Enabled = true;
}

bool LevelScreen::Enter() {
    TSpriteEngine& engine = Game.DXSpriteEngine1;
    Game.DXTimer1.Enabled = false;
    engine.Clear();
    // Level numbers run past twice the last level less two: with LastLevel() at 10 the limit is
    // 18, so LevelNo 18 still builds a level and 19 goes to the ending.
    if (Game.Field.LevelNo > std::uint32_t(2 * Game.LastLevel() - 2)) {
        Game.Ending.Enter();
        return true;
    }
    // The sprite engine is already cleared, so on failure the screen is left empty.
    if (!Game.SetUpLevel()) return false;

    engine.Add<tsweat>();
    engine.Add<tback>().Y = 1;
    PlacePicture(engine, Game.ImageList.Find("borderl"), 10, 150, 2);
    PlacePicture(engine, Game.ImageList.Find("borderr"), 246, 150, 2);
    PlacePicture(engine, Game.ImageList.Find("bordero"), 127, 10, 2);
    // Both aiming sprites start at the same point, 200 by 200.
    for (TImageSprite* aim : {static_cast<TImageSprite*>(&engine.Add<TArcus>()),
                              static_cast<TImageSprite*>(&engine.Add<TAngle>())}) {
        aim->X = 200;
        aim->Y = 200;
    }
    auto& preview = engine.Add<TPVshot>();
    preview.X = 60;
    preview.Y = 13;
    // The next stone is set on Field.Hero before the player sprite is made from it.
    Game.Field.Hero.NextStone = Game.Field.DrawNextStone(Game.Rng);
    PlacePicture(engine, Game.ImageList.Find("boden1"), 128, 307, 1);
    auto& hero = engine.Add<tplayer>(Game.Field.Hero);
    hero.Visible = true;
    // The game keeps the player and stage text sprites so that later screens, such as the
    // stage-clear tally, can reach them; ShowTimeDigits comes after StageText is set.
    Game.Player = hero;
    auto& stageText = engine.Add<tstringsprite2>();
    stageText.X = 190;
    stageText.Y = 230;
    Game.StageText = stageText;
    Game.ShowTimeDigits();
    return true;
}

void LevelScreen::Tick() {
    // A pending game over is handled before the clear check, so it wins when both hold in the same
    // tick; either early return skips the clock and the dust.
    if (EndPendingGameOver()) return;
    if (CheckCleared()) return;
    CountDownClock();
    RaiseDustNowAndThen();
}

bool LevelScreen::EndPendingGameOver() {
    if (!Game.Field.GameOverPending) return false;
    Game.Field.GameOverPending = false;
    Game.GameOver.Enter();
    return true;
}

bool LevelScreen::CheckCleared() {
    if (Game.Field.EnemyCount != 0) return false;
    Game.StageClear.Enter();
    return true;
}

void LevelScreen::CountDownClock() {
    Playfield& field = Game.Field;
    // FreezeTime stops the clock while it counts down. After that, ClockTicks counts 128 ticks for
    // each unit of TimeLeft. For example, TimeLeft 10 with ClockTicks 0 becomes 9, sets Hurry,
    // plays "hurry" and reloads 128. The wave plays again on every unit below 10.
    if (field.FreezeTime > 0) {
        --field.FreezeTime;
    } else if (field.ClockTicks != 0) {
        --field.ClockTicks;
    } else {
        --field.TimeLeft;
        Game.ShowTimeDigits();
        // When TimeLeft reaches 0, the game over is only flagged; the next Tick ends the level
        // through EndPendingGameOver.
        if (field.TimeLeft <= 0) {
            field.GameOverPending = true;
        } else {
            if (field.TimeLeft < 10) {
                field.Hurry = true;
                Game.PlayWave("hurry");
            }
            field.ClockTicks = 128;
        }
    }
}

void LevelScreen::RaiseDustNowAndThen() {
    // The dust burst needs HighFx on and a single value, 64, out of Random(4096), so it is rare.
    if (Game.HighFx && Game.Random(4096) == 64) Game.DustBurst();
}
