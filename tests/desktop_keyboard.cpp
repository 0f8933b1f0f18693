// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on any layout, keys let go by the key that pressed them, and taps shorter than
// a tick. Key events are made as X11 and Wayland report them: the key's place (scan code), the
// keysym the layout gives it, its text and Qt's name for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/TForm1.h"
#include "platform/Json.h"
#include "frontends/desktop/DesktopApp.h"
#include "frontends/desktop/KeyMap.h"
#include "frontends/headless/Runner.h"
#include "DesktopTesting.h"
#include "TestFiles.h"

namespace {

using desktop_test::VirtualPad;
using desktop_test::WaitFor;
using desktop_test::WaitTicks;

// A key as the desktop reports it.
struct KeyStroke {
    // Where the key sits on the keyboard; 0 means no place is given, and the cases below then
    // expect the mapping to fall back on QtKey.
    int ScanCode;
    // The keysym the active layout gives this place. It is passed on as the event's native virtual
    // key, so the same place can carry a different keysym on each layout.
    quint32 KeySym;
    const char* Text;  // UTF-8
    // Either a Qt::Key constant or, for letters Qt has no constant for, a bare character value, as
    // the Cyrillic and Greek cases show.
    int QtKey;
    // KeypadModifier is what tells keypad keys apart from the digit row and from the arrow keys
    // that share their Qt names.
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

QKeyEvent Event(QEvent::Type type, const KeyStroke& k) {
    // The native modifiers are left at 0, so only Modifiers carries Shift and the keypad flag.
    return QKeyEvent(type, k.QtKey, k.Modifiers, k.ScanCode, k.KeySym, 0, QString::fromUtf8(k.Text));
}

void Send(QWidget& window, QEvent::Type type, const KeyStroke& k) {
    // sendEvent delivers the event synchronously, so when Send returns the window has already
    // handled the key; callers check the input state straight after it without running the event
    // loop.
    QKeyEvent e = Event(type, k);
    QApplication::sendEvent(&window, &e);
}

// Press and release with no tick between them.
void Tap(QWidget& window, const KeyStroke& k) {
    // Both events go out back to back with no event processing between them, so no frame tick can
    // run while the key is down; this is the tap the latch tests need.
    Send(window, QEvent::KeyPress, k);
    Send(window, QEvent::KeyRelease, k);
}

// Walks every bit index from 0 to InputBitCount-1 in order, so the result equals a one-element
// vector only when exactly that one state is held.
std::vector<InputBit> HeldBits(const InputDevice& input) {
    std::vector<InputBit> held;
    for (int i = 0; i < InputBitCount; ++i)
        if (input.PhysicallyHeld(InputBit(i))) held.push_back(InputBit(i));
    return held;
}

// Keys of a US keyboard as an X11 desktop reports them.
const KeyStroke kUsSpace{65, 0x20, " ", Qt::Key_Space};
const KeyStroke kUsLeft{113, 0xff51, "", Qt::Key_Left};
const KeyStroke kUsZ{52, 0x7a, "z", Qt::Key_Z};

// The constructor shows the window and waits until the game's first show has run. A failed wait is
// only recorded as a test failure; the object is still built and the test carries on.
struct ShownDesktop {
    ShownDesktop() : app(GORBIN_DATA_DIR, QString()) {
        app.Window.show();
        EXPECT_TRUE(WaitFor([&] { return !game().FirstShow; }));
    }
    DesktopApp app;
    TForm1& game() { return app.Game(); }
};

// Each state a script holds, in order, with the count of ticks it ran before letting go.
std::vector<std::pair<std::string, int>> TicksHeld(const std::string& script) {
    std::vector<std::pair<std::string, int>> held;
    // Maps each held name to the index of its entry in held. A second "hold" of the same name
    // repoints the name to a new entry, and the earlier entry stops counting.
    std::map<std::string, std::size_t> open;
    std::istringstream lines(script);
    std::string word, rest;
    while (lines >> word && std::getline(lines, rest)) {
        // Strips leading spaces from the rest of the line. A rest that is only spaces becomes
        // empty, because erase(0, npos) clears it.
        rest.erase(0, rest.find_first_not_of(' '));
        if (word == "hold") {
            open[rest] = held.size();
            held.emplace_back(rest, 0);
        } else if (word == "release") {
            open.erase(rest);
        } else if (word == "tick") {
            // Adds the tick count to every state still open: 1 for a bare "tick", or else the
            // number that follows the word.
            for (const auto& [name, index] : open) held[index].second += rest.empty() ? 1 : std::stoi(rest);
        }
    }
    return held;
}

}  // namespace

TEST(KeyboardLayouts, HeldControlsGoByTheKeysPlaceAsOnAUsKeyboard) {
    struct Case {
        const char* Name;
        KeyStroke Stroke;
        // std::nullopt stands for a key that steers nothing.
        std::optional<InputBit> Bit;
    };
    const Case cases[] = {
        {"Cyrillic: the key at Z", {52, 0x6d1, "я", 0x42f}, InputBit::Button1},
        {"Cyrillic: the key at X", {53, 0x6de, "ч", 0x427}, InputBit::Button2},
        {"Cyrillic: the key at H", {43, 0x6d2, "р", 0x420}, InputBit::Left},
        {"Cyrillic: the key at J", {44, 0x6cf, "о", 0x41e}, InputBit::Down},
        {"Greek: the key at Z", {52, 0x7e6, "ζ", 0x396}, InputBit::Button1},
        {"AZERTY: W sits at Z", {52, 0x77, "w", Qt::Key_W}, InputBit::Button1},
        {"AZERTY: Z sits at W and steers nothing", {25, 0x7a, "z", Qt::Key_Z}, std::nullopt},
        {"QWERTZ: Z sits at Y and steers nothing", {29, 0x7a, "z", Qt::Key_Z}, std::nullopt},
        {"keypad 6, NumLock on", {85, 0xffb6, "6", Qt::Key_6, Qt::KeypadModifier}, InputBit::Right},
        {"keypad 6, NumLock off", {85, 0xff98, "", Qt::Key_Right, Qt::KeypadModifier}, InputBit::Right},
        {"keypad 8, NumLock off", {80, 0xff97, "", Qt::Key_Up, Qt::KeypadModifier}, InputBit::Up},
        {"the digit row's 8 steers nothing", {17, 0x38, "8", Qt::Key_8}, std::nullopt},
        {"keypad Enter", {104, 0xff8d, "\r", Qt::Key_Enter, Qt::KeypadModifier}, InputBit::Button2},
        {"Space", kUsSpace, InputBit::Button1},
        {"F2", {68, 0xffbf, "", Qt::Key_F2}, InputBit::Button9},
        {"no place given: by Qt's name", {0, 0, "", Qt::Key_X}, InputBit::Button2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // This overload is given the whole event, so it can use the scan code and keysym and not
        // only Qt's key name.
        EXPECT_EQ(InputBitForKey(Event(QEvent::KeyPress, c.Stroke)), c.Bit);
    }
}

TEST(KeyboardLayouts, TypedKeysAreTheLayoutsLatinLetterElseTheUsLetterOfThePlace) {
    struct Case {
        const char* Name;
        KeyStroke Stroke;
        int Code;
    };
    const Case cases[] = {
        {"Cyrillic: the key at Z", {52, 0x6d1, "я", 0x42f}, 'Z'},
        {"Cyrillic: the key at H", {43, 0x6d2, "р", 0x420}, 'H'},
        {"Greek: the key at Q gives a semicolon", {24, 0x3b, ";", Qt::Key_Semicolon}, 'Q'},
        {"Greek: final sigma at W", {25, 0x7f3, "ς", 0x3a3}, 'W'},
        {"AZERTY: A at the US Q", {24, 0x61, "a", Qt::Key_A}, 'A'},
        {"AZERTY: Q at the US A", {38, 0x71, "q", Qt::Key_Q}, 'Q'},
        {"AZERTY: M beside L", {47, 0x6d, "m", Qt::Key_M}, 'M'},
        {"QWERTZ: Z at the US Y", {29, 0x7a, "z", Qt::Key_Z}, 'Z'},
        {"QWERTZ: Y at the US Z", {52, 0x79, "y", Qt::Key_Y}, 'Y'},
        {"Shift and a letter", {38, 0x41, "A", Qt::Key_A, Qt::ShiftModifier}, 'A'},
        {"AZERTY: unshifted digit row, &", {10, 0x26, "&", Qt::Key_Ampersand}, '1'},
        {"AZERTY: unshifted digit row, é", {11, 0xe9, "é", Qt::Key_Eacute}, '2'},
        {"AZERTY: unshifted digit row, à", {19, 0xe0, "à", Qt::Key_Agrave}, '0'},
        {"AZERTY: shifted digit row", {10, 0x31, "1", Qt::Key_1, Qt::ShiftModifier}, '1'},
        {"US: shifted 1 is !", {10, 0x21, "!", Qt::Key_Exclam, Qt::ShiftModifier}, '1'},
        {"Cyrillic: digit row", {14, 0x35, "5", Qt::Key_5}, '5'},
        {"keypad 5 stays the keypad's", {84, 0xffb5, "5", Qt::Key_5, Qt::KeypadModifier}, 101},
        {"Backspace", {22, 0xff08, "\b", Qt::Key_Backspace}, 8},
        {"Enter", {36, 0xff0d, "\r", Qt::Key_Return}, 13},
        {"Space", kUsSpace, 32},
        {"F5", {71, 0xffc2, "", Qt::Key_F5}, 116},
        {"no place given: by Qt's name", {0, 0, "", Qt::Key_B}, 'B'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The code is a virtual-key number: the layout's Latin letter where it has one, else the
        // US letter at that place, while keypad and function keys keep their own codes.
        EXPECT_EQ(VirtualKeyForKey(Event(QEvent::KeyPress, c.Stroke)), c.Code);
    }
}

TEST(KeyboardLayouts, OnACyrillicLayoutTheKeyAtZHoldsButtonOneAndTypesZ) {
    ShownDesktop d;
    // Code entry is opened and the typed code emptied, so the LevelCode check below sees only this
    // one key.
    d.game().CodeEntry.Enter();
    d.game().LevelCode.clear();
    const KeyStroke ya{52, 0x6d1, "я", 0x42f};
    Send(d.app.Window, QEvent::KeyPress, ya);
    EXPECT_TRUE(d.game().DXInput1.PhysicallyHeld(InputBit::Button1));
    // The Cyrillic letter is typed as "Z", the US letter at its place, while the same press also
    // holds Button1.
    EXPECT_EQ(d.game().LevelCode, "Z");
    Send(d.app.Window, QEvent::KeyRelease, ya);
    // The release goes through WaitFor because the state may stay held until a tick has seen the
    // press.
    EXPECT_TRUE(WaitFor([&] { return !d.game().DXInput1.PhysicallyHeld(InputBit::Button1); }));
}

// NumLock or Shift changed while the key was down: it comes up under another name.
TEST(KeyboardRelease, AKeyIsLetGoByTheKeyThatPressedItWhateverItIsCalledThen) {
    struct Case {
        const char* Name;
        KeyStroke Down, Up;
        InputBit Bit;
    };
    const Case cases[] = {
        {"keypad 6, NumLock turned off while held", {85, 0xffb6, "6", Qt::Key_6, Qt::KeypadModifier},
         {85, 0xff98, "", Qt::Key_Right, Qt::KeypadModifier}, InputBit::Right},
        {"keypad 8, NumLock turned on while held", {80, 0xff97, "", Qt::Key_Up, Qt::KeypadModifier},
         {80, 0xffb8, "8", Qt::Key_8, Qt::KeypadModifier}, InputBit::Up},
    };
    ShownDesktop d;
    const InputDevice& input = d.game().DXInput1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(d.app.Window, QEvent::KeyPress, c.Down);
        // After two ticks the press has surely been seen by a tick, so the release below takes
        // effect at once and can be checked without waiting.
        ASSERT_TRUE(WaitTicks(d.app, 2));
        EXPECT_EQ(HeldBits(input), std::vector<InputBit>{c.Bit});
        // Up carries a different keysym and Qt name from Down; only the scan code is the same, and
        // the state is still expected to be let go.
        Send(d.app.Window, QEvent::KeyRelease, c.Up);
        EXPECT_TRUE(HeldBits(input).empty());
    }
}

// Through the latch, a press no tick has seen yet is let go only once one has.
TEST(Taps, TheLatchHoldsAnUnseenPressUntilTheNextSettleAndNoLonger) {
    struct Step {
        char What;  // 'd' down, 'u' up, 's' settle
        InputBit Bit;
        bool LeftHeld;  // is Left held after the step
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    };
    const InputBit L = InputBit::Left;
    const Case cases[] = {
        {"a tap waits for the settle", {{'d', L, true}, {'u', L, true}, {'s', L, false}}},
        {"a seen press is let go at once", {{'d', L, true}, {'s', L, true}, {'u', L, false}}},
        {"two taps, one settle", {{'d', L, true}, {'u', L, true}, {'d', L, true}, {'u', L, true}, {'s', L, false}}},
        {"a seen key and a tap on one state",
         {{'d', L, true}, {'s', L, true}, {'d', L, true}, {'u', L, true}, {'u', L, true}, {'s', L, false}}},
        {"a tap while a seen key stays down",
         {{'d', L, true}, {'s', L, true}, {'d', L, true}, {'u', L, true}, {'s', L, true}, {'u', L, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InputDevice input;
        TapLatch taps(input);
        int changes = 0;
        // Counts every change in a held state, so the check below also catches a state that was
        // announced twice.
        input.OnHeldChange = [&](InputBit, bool) { ++changes; };
        for (const Step& s : c.Steps) {
            if (s.What == 'd') taps.Down(s.Bit);
            if (s.What == 'u') taps.Up(s.Bit);
            if (s.What == 's') taps.Settle();
            EXPECT_EQ(input.PhysicallyHeld(L), s.LeftHeld);
        }
        // Every case, overlapping presses included, expects exactly one change to held and one
        // back.
        EXPECT_EQ(changes, 2);  // held once, let go once
    }
}

TEST(Taps, AControllerButtonTappedBetweenTwoPumpsIsHeldThroughOneTick) {
    InputDevice input;
    Controllers pads(input);
    VirtualPad pad;
    SDL_JoystickUpdate();
    pads.Pump();
    ASSERT_EQ(pads.Count(), 1);

    // Down and up both reach SDL before any pump, each followed by an update, so the pump below
    // sees a button that is already up.
    for (bool down : {true, false}) {
        pad.Button(SDL_CONTROLLER_BUTTON_A, down);
        SDL_JoystickUpdate();
    }
    // The first pump still reports the tap as held, so the tick after it sees the press.
    pads.Pump();  // the pump before a tick
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Button1));
    pads.Pump();  // the pump before the next
    // By the second pump the tap has had its tick and is let go.
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button1));
}

// Quick taps between two ticks, each seen by exactly one poll: Space on the title starts, Left
// walks one step, Z starts aiming and Z throws. The recording holds each tap over one tick, and
// its replay ends in the same game.
TEST(Taps, TapsBetweenTwoTicksAreSeenOnceAndTheRecordingReplaysThem) {
    const test_files::Scratch scratch;
    const std::filesystem::path file = scratch.Dir() / "taps.script";
    const char* const fields[] = {"GameState", "PlayerX", "Aiming", "AimIndex", "NextStone", "Score"};
    std::string script, expected;
    {
        DesktopApp app(GORBIN_DATA_DIR, QString());
        std::string error;
        ASSERT_TRUE(app.Record(file.string(), error)) << error;
        TForm1& game = app.Game();
        QWidget& window = app.Window;
        window.show();
        // The first tap waits until the state is gsTitle and the title's zoom step has reached
        // this value, not only until the window has shown.
        ASSERT_TRUE(WaitFor([&] {
            return !game.FirstShow && game.GameState == gsTitle && game.Title.ZoomStep == 300;
        }));

        Tap(window, kUsSpace);
        // This wait is given 1000 as its limit.
        ASSERT_TRUE(WaitFor([&] { return game.GameState == gsLevelCode; }, 1000));
        Tap(window, {36, 0xff0d, "\r", Qt::Key_Return});
        ASSERT_TRUE(WaitFor([&] { return game.GameState == gsPlaying; }));
        ASSERT_TRUE(WaitTicks(app, 60));

        const double x = game.Field.Hero.PlayerX;
        Tap(window, kUsLeft);
        ASSERT_TRUE(WaitTicks(app, 5));
        EXPECT_EQ(game.Field.Hero.PlayerX, x - 3);  // one step of 3 pixels

        // Counts sprites by class name, so only TShot sprites are counted as thrown stones.
        const auto shots = [&] {
            int n = 0;
            for (int i = 0; i < game.DXSpriteEngine1.Count(); ++i)
                n += std::string(game.DXSpriteEngine1.At(i).ClassName()) == "TShot";
            return n;
        };
        ASSERT_EQ(game.Field.Hero.Aiming, 0);
        ASSERT_EQ(shots(), 0);
        Tap(window, kUsZ);
        ASSERT_TRUE(WaitTicks(app, 3));
        EXPECT_EQ(game.Field.Hero.Aiming, 1);
        Tap(window, kUsZ);
        ASSERT_TRUE(WaitTicks(app, 3));
        EXPECT_EQ(game.Field.Hero.Aiming, 0);
        EXPECT_EQ(shots(), 1);

        // Builds the expected output as one JSON object per line, in the order of fields. This is
        // the form the headless runner's dump lines are compared against.
        const auto globals = game.DumpGlobals();
        for (const char* name : fields)
            for (const auto& field : globals)
                if (field.first == name) expected += Json(Json::Object{field}).Dump() + "\n";
        // The recording is flushed before the file is read, so the script holds every tick
        // recorded so far.
        app.FlushRecording();
        script = test_files::ReadAll(file);
    }
    // Space, Enter, Left, Z and Z: each held over exactly one tick.
    EXPECT_EQ(TicksHeld(script), (std::vector<std::pair<std::string, int>>{
                                     {"button1", 1}, {"button2", 1}, {"left", 1}, {"button1", 1}, {"button1", 1}}))
        << script;

    RunnerOptions options;
    options.DataDir = GORBIN_DATA_DIR;
    std::string dumps;
    for (const char* name : fields) dumps += std::string("dump ") + name + "\n";
    // The replay is the recorded script followed by one dump command per field. The runner's
    // output is then compared line for line with the live game's values.
    std::istringstream replay(script + dumps);
    std::ostringstream out, err;
    // A nonzero status fails the test, and its standard error is printed.
    ASSERT_EQ(RunHeadless(options, replay, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), expected);
    std::filesystem::remove(file);
}
