// SPDX-License-Identifier: GPL-3.0-or-later
// The credits, last of the attract screens.
#pragma once

#include "screens/Screen.h"

class CreditsScreen : public Screen {
public:
    using Screen::Screen;

    void Enter();
    void Tick();

private:
    // Counts on from the hall of fame's ticks; true on the one that ends the attract cycle.
    bool TurnIsOver();
    void FireworksNowAndThen();
};
