// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's logo at start-up: a jingle, then the logo zooms in until it fills the window.
#include <algorithm>

#include "app/TForm1.h"

namespace {
constexpr int WaitTicks = 20, ZoomTicks = 128;
}  // namespace

void TForm1::LogoTick() {
    if (LogoDelay == WaitTicks - 1 && SoundOn) PlayWave("ZephFX");
    if (LogoDelay < WaitTicks) {
        ++LogoDelay;
        return;
    }
    ++LogoTicks;
    LogoShrink = std::uint8_t(LogoShrink + 2);
    // The surface shrinks while the display stretches it over the window: the logo zooms.
    const int size = std::max(1, 360 - 2 * LogoShrink);
    DXDraw1.SetSurfaceSize(size, size);
    if (PictureRef logo = ImageList.Find("zephlogo")) logo->Draw(DXDraw1.Surface, 119 - LogoShrink, 166 - LogoShrink, 0);
    if (LogoTicks < ZoomTicks) return;

    DXDraw1.Surface.Fill(0);
    DXTimer1.Enabled = false;
    DXDraw1.Present();
    DXDraw1.AutoSize = false;
    Machine.Window.SetOuterSize(FrameExtraWidth + ScreenClientWidth, FrameExtraHeight + ScreenClientHeight);
    DXDraw1.SetSurfaceSize(37, 24);
    DXDraw1.Options = (DXDraw1.Options | doCenter) & ~unsigned(doStretch);
    if (StretchSurface) DXDraw1.Options |= doStretch;
    if (!WaitVBlank) DXDraw1.Options &= ~unsigned(doWaitVBlank);
    ShowTitle();
    DXTimer1.Enabled = true;
}
