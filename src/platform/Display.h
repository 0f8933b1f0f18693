// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface and its display options, shown through the window host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Services.h"

enum DisplayOption : unsigned {
    doFullScreen = 1u << 0,
    doAllowReboot = 1u << 1,
    doWaitVBlank = 1u << 2,
    doAllowPalette256 = 1u << 3,
    doStretch = 1u << 4,
    doCenter = 1u << 5,
    doHardware = 1u << 6,
    doSelectDriver = 1u << 7,
};

class GameDisplay {
public:
    explicit GameDisplay(WindowHost& window) : window_(window) {}

    Bitmap Surface;
    unsigned Options = doAllowReboot | doCenter | doHardware | doSelectDriver;
    // The surface follows the window's client size until the game fixes it.
    bool AutoSize = true;
    // Run when the display is finalised (the game frees its sprites then).
    std::function<void()> OnFinalize;

    bool Initialized() const { return initialized_; }
    void Initialize() {
        window_.ApplyDisplayOptions(Options);
        initialized_ = true;
    }
    void Finalize();
    // Sizes below 1 are taken as 1; a new size starts black.
    void SetSurfaceSize(int width, int height);
    void Present() { window_.Present(Surface, Options); }

    bool Has(DisplayOption o) const { return (Options & o) != 0; }
    // The names of the options in force, in declaration order.
    std::vector<std::string> OptionNames() const;

private:
    WindowHost& window_;
    bool initialized_ = false;
};
