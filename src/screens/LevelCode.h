// SPDX-License-Identifier: GPL-3.0-or-later
// The level-code screen: the player types a code (app/KeyEntry.cpp) to start at its level.
#pragma once

#include "screens/Screen.h"

class LevelCodeScreen : public Screen {
public:
    using Screen::Screen;

    void Enter();
    void Tick();
};
