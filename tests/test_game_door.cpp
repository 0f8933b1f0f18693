// SPDX-License-Identifier: GPL-3.0-or-later
// The door the front ends drive the game through: when a tick they hand over may run, and
// what a recording of the run is told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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

// Writes down what it is told, one word or two an event.
class EventList : public GameDoor::Watcher {
public:
    std::vector<std::string> Events;

    void StartUpBegins() override { Events.push_back("start-up"); }
    void StartUpEnds() override { Events.push_back("end"); }
    void TickBegins(int lag) override { Events.push_back("tick " + std::to_string(lag)); }
    void TickEnds() override { Events.push_back("end"); }
    void KeyBegins(int virtualKey) override { Events.push_back("key " + std::to_string(virtualKey)); }
    void MenuBegins(const std::string& caption) override { Events.push_back("menu " + caption); }
    void StartBegins(int level) override { Events.push_back("start " + std::to_string(level)); }
    void CloseBegins() override { Events.push_back("close"); }
    void CommandEnds() override { Events.push_back("end"); }
    void HeldChange(InputBit bit, bool held) override {
        Events.push_back(std::string(held ? "hold " : "release ") + std::to_string(int(bit)));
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
        EXPECT_EQ(g.game.Logo.LogoDelay, c.Runs ? 1 : 0);
        EXPECT_EQ(g.window.NestedTicksRun, c.Runs ? std::vector<bool>{false} : std::vector<bool>{});
        // Once a tick is over, the next one runs again.
        if (c.Runs) {
            EXPECT_TRUE(g.door.Tick(16));
        }
    }
}

// A recording holds what the player did, and nothing that follows from it: the game's own
// closing, a key the game does not take as typed, a disabled command, a second key on a
// state held already.
TEST(GameDoor, TellsItsWatcherOnlyWhatThePlayerHandedTheGame) {
    struct Case {
        const char* Name;
        std::function<void(DoorGame&)> Do;
        std::vector<std::string> Told;
    };
    const int left = int(InputBit::Left);
    const Case cases[] = {
        {"a tick", [](DoorGame& g) { g.door.Tick(20); }, {"tick 20", "end"}},
        {"a tick while the timer is off",
         [](DoorGame& g) {
             g.game.DXTimer1.Enabled = false;
             g.door.Tick(20);
         },
         {}},
        {"the player closes the window, twice",
         [](DoorGame& g) {
             g.door.Close(GameDoor::ClosedBy::Player);
             g.door.Close(GameDoor::ClosedBy::Player);
         },
         {"close", "end"}},
        {"the game closes its window", [](DoorGame& g) { g.door.Close(GameDoor::ClosedBy::Game); }, {}},
        {"a key the game takes as typed",
         [](DoorGame& g) {
             g.game.KeyPreview = true;
             g.door.KeyDown('A');
         },
         {"key 65", "end"}},
        {"a key while the game takes none", [](DoorGame& g) { g.door.KeyDown('A'); }, {}},
        {"a menu command", [](DoorGame& g) { EXPECT_TRUE(g.door.MenuCommand("Low Fx mode")); },
         {"menu Low Fx mode", "end"}},
        {"the Controls window, which nothing in a replay depends on",
         [](DoorGame& g) { EXPECT_TRUE(g.door.MenuCommand("Controls...")); }, {}},
        {"a disabled menu command", [](DoorGame& g) { EXPECT_TRUE(g.door.MenuCommand("Pause")); }, {}},
        {"no such menu command", [](DoorGame& g) { EXPECT_FALSE(g.door.MenuCommand("Nothing")); }, {}},
        {"two keys on one state",
         [](DoorGame& g) {
             g.door.PhysicalDown(InputBit::Left);
             g.door.PhysicalDown(InputBit::Left);
             g.door.PhysicalUp(InputBit::Left);
             g.door.PhysicalUp(InputBit::Left);
         },
         {"hold " + std::to_string(left), "release " + std::to_string(left)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DoorGame g;
        g.window.Door = nullptr;
        EventList told;
        g.door.SetWatcher(&told);
        c.Do(g);
        EXPECT_EQ(told.Events, c.Told);
    }
}
