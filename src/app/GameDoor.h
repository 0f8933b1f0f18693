// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a front end drives the game: it hands over frame ticks with their lag count,
// typed keys, the held input states, menu commands and the window's closing, and reads back
// what it shows. Boxes and the mail window are not here: the game asks for them through the
// platform, which blocks until they are answered, as a modal window does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Json.h"

struct Bindings;
class Bitmap;
class MailForm;
class MainMenu;
class TForm1;
class TSpriteEngine;
struct MenuItem;

class GameDoor final : public PhysicalInput {
public:
    // Told of everything the door hands the game, before and after it runs: what a recording
    // of the run holds.
    class Watcher {
    public:
        // The window's first showing, where start-up reads the settings.
        virtual void StartUpBegins() = 0;
        virtual void StartUpEnds() = 0;
        virtual void TickBegins(int lag) = 0;
        virtual void TickEnds() = 0;
        // A command: a key the game takes as typed, a menu command by its caption, or the
        // player's closing of the window; CommandEnds follows each.
        virtual void KeyBegins(int virtualKey) = 0;
        virtual void MenuBegins(const std::string& caption) = 0;
        virtual void CloseBegins() = 0;
        // A game started at a level (from 1) by its number.
        virtual void StartBegins(int level) = 0;
        virtual void CommandEnds() = 0;
        // A state goes from held by nothing to held by something, or back.
        virtual void HeldChange(InputBit bit, bool held) = 0;

    protected:
        ~Watcher() = default;
    };

    explicit GameDoor(TForm1& game);
    ~GameDoor();
    GameDoor(const GameDoor&) = delete;
    GameDoor& operator=(const GameDoor&) = delete;

    // None: nothing is told.
    void SetWatcher(Watcher* watcher);

    // The window shows for the first time: the game starts up.
    void Show();
    // One tick of the frame timer, `lag` whole milliseconds after the previous one. None runs
    // while the timer is disabled, once the window has closed, or inside another tick (a box
    // a tick shows lets the front end's clock fire again): false then.
    bool Tick(int lag);
    // A key going down, by its virtual-key code; the game takes it only as typed text.
    void KeyDown(std::uint16_t virtualKey);
    // The keys and controller buttons behind the input states, going down and up.
    void PhysicalDown(InputBit bit) override;
    void PhysicalUp(InputBit bit) override;
    // Runs a menu command, unless its item is disabled.
    void MenuCommand(const MenuItem& item);
    // The same by the item's caption; false when no item has it.
    bool MenuCommand(const std::string& caption);
    // The window closes: by the player (its close button), or because the game asked for it
    // (which follows from what the game was handed already). Nothing after the first.
    enum class ClosedBy { Player, Game };
    void Close(ClosedBy by);
    // Starts a game at the level `levelNo` names, as a level code for it would.
    void StartGameAt(std::uint32_t levelNo);
    // The same by the level's number from 1 (a number beyond LastLevel() gives the ending).
    void StartLevel(int level);

    // ---- what the front ends read ----
    bool StartedUp() const;
    bool Closed() const;
    bool TimerEnabled() const;
    // The screen that is showing (gsTitle, gsPlaying, ...).
    std::uint8_t GameState() const;
    const std::string& Caption() const;
    // The number of the levels played: a level pack's, or the 120 built-in ones.
    int LastLevel() const;
    // The menu bar as data, to build a real one from and to show its marks.
    const MainMenu& Menu() const;
    // The keys and pad inputs behind the input states, as the player chose them.
    const Bindings& Controls() const;
    const Bitmap& Surface() const;
    std::vector<std::string> DisplayOptionNames() const;
    const TSpriteEngine& Sprites() const;
    // Every long-lived value of the game by its name, in the published order.
    Json::Object DumpGlobals() const;
    // What only the front end knows, for a full dump.
    struct FrontEndFields {
        long long Ticks = 0;  // ticks run
        int WindowWidth = 0, WindowHeight = 0;
        std::vector<std::string> Sounds, Messages;  // waves started and boxes shown since the last dump
        const MailForm* MailWindow = nullptr;  // the mail window showing, if any
    };
    // The game's values, then the screen, the sprites and the front end's fields: the headless
    // runner's `dump` and the page's gorbin.dump() give the same fields in the same order.
    Json::Object DumpAll(FrontEndFields frontEnd) const;

private:
    TForm1& game_;
    Watcher* watcher_ = nullptr;
    bool inTick_ = false;
};
