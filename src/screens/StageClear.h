// SPDX-License-Identifier: GPL-3.0-or-later
// The stage-clear tally: the time left is paid out and the next level's code is shown.
#pragma once

#include <string>

#include "screens/Screen.h"

class StageClearScreen : public Screen {
public:
    using Screen::Screen;

    int TallyDelay = 0;
    std::string StagePassword;

    void Enter();
    void Tick();
    Json::Object Dump() const;

private:
    bool TallyDone() const;
    void NextLevelOnButton();
    // True while the tally waits between units.
    bool Waiting();
    void PayOutOneUnit();
};
