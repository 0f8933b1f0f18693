// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LogoIntro.h"

#include <algorithm>

#include "app/TForm1.h"

namespace {
// The logo waits 20 ticks, then zooms for 128.
constexpr int WaitTicks = 20, ZoomTicks = 128;
}  // namespace

// An empty tune is never asked for again, so ChooseMusic goes on to StartMusic, which stops any
// music.
void LogoIntro::Enter() {
    LogoDelay = LogoTicks = LogoShrink = 0;
    Game.GameState = gsLogoIntro;
    Game.ChooseMusic("");
}

void LogoIntro::Tick() {
    if (Waiting()) return;
    ZoomLogo();
    if (LogoTicks < ZoomTicks) return;
    HandOverToTitle();
}

bool LogoIntro::Waiting() {
    // The jingle starts on the last waiting tick (LogoDelay 19), and only with sound on.
    if (LogoDelay == WaitTicks - 1 && Game.SoundOn) Game.PlayWave("ZephFX");
    if (LogoDelay < WaitTicks) {
        ++LogoDelay;
        return true;
    }
    return false;
}

void LogoIntro::ZoomLogo() {
    ++LogoTicks;
    // After 10 ticks LogoShrink is 20, the surface 320 by 320 and the logo drawn at (99, 146).
    // From a shrink of 180 on, the size stays at 1.
    LogoShrink = std::uint8_t(LogoShrink + 2);
    // The surface shrinks while the display stretches it over the window: the logo zooms.
    const int size = std::max(1, 360 - 2 * LogoShrink);
    Game.DXDraw1.SetSurfaceSize(size, size);
    if (PictureRef logo = Game.ImageList.Find("zephlogo"))
        logo->Draw(Game.DXDraw1.Surface, 119 - LogoShrink, 166 - LogoShrink, 0);
}

// The timer is off while the window is resized and the display options are changed, and it comes
// back on only after the title has entered. Centring is turned on and stretching off; then stretch
// and vertical blank follow the player's saved choices.
void LogoIntro::HandOverToTitle() {
    GameDisplay& display = Game.DXDraw1;
    display.Surface.Fill(0);
    Game.DXTimer1.Enabled = false;
    display.Present();
    display.AutoSize = false;
    Game.Machine.Window.SetOuterSize(Game.FrameExtraWidth + TForm1::ScreenClientWidth,
                                     Game.FrameExtraHeight + TForm1::ScreenClientHeight);
    display.SetSurfaceSize(37, 24);
    display.Options = (display.Options | doCenter) & ~unsigned(doStretch);
    if (Game.StretchSurface) display.Options |= doStretch;
    if (!Game.WaitVBlank) display.Options &= ~unsigned(doWaitVBlank);
    Game.Title.Enter();
    Game.DXTimer1.Enabled = true;
}

Json::Object LogoIntro::Dump() const {
    return {
        {"LogoDelay", int(LogoDelay)},
        {"LogoTicks", int(LogoTicks)},
        {"LogoShrink", int(LogoShrink)},
    };
}
