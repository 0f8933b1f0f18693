// SPDX-License-Identifier: GPL-3.0-or-later
// The frame tick: the one driver of the whole game.
#include <cmath>

#include "app/TForm1.h"

namespace {

using Step = void (TForm1::*)();

struct StateStep {
    std::uint8_t State;
    Step Run;
};

// Screens that draw their backdrop and move their sprites themselves, at a fixed move count;
// tested in this order.
constexpr StateStep kScreenSteps[] = {
    {gsTitle, &TForm1::TitleTick},         {gsEnding, &TForm1::EndingTick},
    {gsCredits, &TForm1::CreditsTick},     {gsLevelCode, &TForm1::LevelCodeTick},
    {gsEnterInitials, &TForm1::InitialsTick}, {gsHallOfFame, &TForm1::HallOfFameTick},
};

// States whose step runs after the engine has swept, moved (with the lag count) and drawn.
constexpr StateStep kEngineSteps[] = {
    {gsPlaying, &TForm1::InGameTick},
    {gsStageClear, &TForm1::StageClearTick},
    {gsGameOver, &TForm1::GameOverTick},
    {gsLogoIntro, &TForm1::LogoTick},
};

template <std::size_t N>
const StateStep* FindStep(const StateStep (&table)[N], std::uint8_t state) {
    for (const StateStep& s : table)
        if (s.State == state) return &s;
    return nullptr;
}

}  // namespace

void TForm1::FrameTick(int lag) {
    if (lag < 1) lag = 1;
    if (const StateStep* screen = FindStep(kScreenSteps, GameState)) {
        if (screen->Run) (this->*screen->Run)();
    } else {
        DXSpriteEngine1.Dead();
        DXSpriteEngine1.Move(lag);
        DXSpriteEngine1.Draw(DXDraw1.Surface);
        if (const StateStep* step = FindStep(kEngineSteps, GameState); step && step->Run)
            (this->*step->Run)();
    }
    DXDraw1.Present();
    DXInput1.Poll();
}

void TForm1::DrawBackdrop() {
    if (PictureRef backdrop = ImageList.Find("titlefx")) {
        const Bitmap& surface = DXDraw1.Surface;
        backdrop->StretchDraw(DXDraw1.Surface, {0, 0, surface.Width(), surface.Height()},
                              BackdropFrame);
    }
    if (++BackdropDivider == 2) {
        BackdropDivider = 0;
        if (++BackdropFrame == 32) BackdropFrame = 0;
    }
}
