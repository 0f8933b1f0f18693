// SPDX-License-Identifier: GPL-3.0-or-later
// The play screen of a level: built from the level's record, then the clock runs down while
// the sprites play it out.
#pragma once

#include "screens/Screen.h"

class LevelScreen : public Screen {
public:
    using Screen::Screen;

    // Builds the play screen of the next level, or the ending after the last one.
    // False when the level's record could not be read: the player was told, nothing of the
    // level is built, and the frame timer stays stopped while the window closes.
    bool Enter();
    void Tick();

private:
    // Each ends the level and is true when it did.
    bool EndPendingGameOver();
    bool CheckCleared();
    void CountDownClock();
    void RaiseDustNowAndThen();
};
