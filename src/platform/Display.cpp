// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Display.h"

#include <algorithm>

// Clears the flag before running OnFinalize, so a second call, or one made from inside the
// callback, returns at once; the callback runs at most once per Initialize, and never if
// Initialize was not called.
void GameDisplay::Finalize() {
    if (!initialized_) return;
    initialized_ = false;
    if (OnFinalize) OnFinalize();
}

void GameDisplay::SetSurfaceSize(int width, int height) {
    // Clamped so the surface always has at least one pixel: SetSurfaceSize(0, 480) makes a 1 by
    // 480 surface.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A surface of another size is a new, black one: the logo zoom leaves no trail.
    if (width != Surface.Width() || height != Surface.Height()) Surface = Bitmap(width, height);
}

std::vector<std::string> GameDisplay::OptionNames() const {
    // The table follows the enum's order, so the names do too: the default options give
    // doAllowReboot, doCenter, doHardware, doSelectDriver.
    static constexpr std::pair<DisplayOption, const char*> kNames[] = {
        {doFullScreen, "doFullScreen"},   {doAllowReboot, "doAllowReboot"},
        {doWaitVBlank, "doWaitVBlank"},   {doAllowPalette256, "doAllowPalette256"},
        {doStretch, "doStretch"},         {doCenter, "doCenter"},
        {doHardware, "doHardware"},       {doSelectDriver, "doSelectDriver"},
    };
    std::vector<std::string> names;
    for (const auto& [option, name] : kNames)
        if (Options & option) names.emplace_back(name);
    return names;
}
