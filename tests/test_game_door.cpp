// SPDX-License-Identifier: GPL-3.0-or-later
// The door the front ends drive the game through: when a tick they hand over may run.
#include <gtest/gtest.h>

#include <vector>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace {

// The first frame presented asks the door for another tick, as the desktop's clock fires
// again inside a tick that shows a box, while the box runs its own event loop.
class ReenteringWindow : public HeadlessWindow {
public:
    GameDoor* Door = nullptr;
    std::vector<bool> NestedTicksRun;

    void Present(const Bitmap& surface, unsigned options) override {
        HeadlessWindow::Present(surface, options);
        if (Door && NestedTicksRun.empty()) NestedTicksRun.push_back(Door->Tick(16));
    }
};

struct DoorGame {
    DoorGame() {
        door.Show();
        window.Door = &door;
    }
    HeadlessPlatform headless{GORBIN_DATA_DIR};
    ReenteringWindow window;
    Platform machine{window,         headless.Boxes, headless.Sound, headless.Store, headless.Desktop,
                     GORBIN_DATA_DIR, 1,              headless.Mail,  headless.Forms};
    TForm1 game{machine};
    GameDoor door{game};
};

}  // namespace

// A tick runs only with the timer on, the window open and no other tick running; one that
// does not run leaves the game as it was.
TEST(GameDoor, RunsATickOnlyWhenTheTimerIsOnAndNoTickIsRunning) {
    struct Case {
        const char* Name;
        void (*Before)(DoorGame&);
        bool Runs;
    };
    const Case cases[] = {
        {"timer on", [](DoorGame&) {}, true},
        {"timer off", [](DoorGame& g) { g.game.DXTimer1.Enabled = false; }, false},
        {"window closed", [](DoorGame& g) { g.door.Close(GameDoor::ClosedBy::Player); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DoorGame g;
        ASSERT_EQ(g.game.GameState, gsLogoIntro);
        c.Before(g);
        EXPECT_EQ(g.door.Tick(16), c.Runs);
        // The logo counts its ticks: one ran, or none; the one asked for inside it never did.
        EXPECT_EQ(g.game.LogoDelay, c.Runs ? 1 : 0);
        EXPECT_EQ(g.window.NestedTicksRun, c.Runs ? std::vector<bool>{false} : std::vector<bool>{});
        // Once a tick is over, the next one runs again.
        if (c.Runs) {
            EXPECT_TRUE(g.door.Tick(16));
        }
    }
}
