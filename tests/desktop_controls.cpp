// SPDX-License-Identifier: GPL-3.0-or-later
// The Controls window: binding by pressing, keys it refuses, a key moved from another action
// only when the player agrees, the defaults, and the game holding its states by the new keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "frontends/desktop/Controllers.h"
#include "frontends/desktop/ControlsDialog.h"
#include "frontends/desktop/DesktopApp.h"
#include "DesktopTesting.h"

namespace {

using desktop_test::VirtualPad;
using desktop_test::WaitFor;

const std::string kSettings = TForm1::SettingsKey;

// A key as X11 reports it on a US keyboard: its place, keysym, text and Qt's name.
struct KeyStroke {
    int ScanCode;
    quint32 KeySym;
    const char* Text;
    int QtKey;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

const KeyStroke kW{25, 0x77, "w", Qt::Key_W}, kZ{52, 0x7a, "z", Qt::Key_Z}, kH{43, 0x68, "h", Qt::Key_H},
    kF1{67, 0xffbe, "", Qt::Key_F1}, kCtrlQ{24, 0x71, "\x11", Qt::Key_Q, Qt::ControlModifier},
    kAltG{42, 0x67, "g", Qt::Key_G, Qt::AltModifier}, kEscape{9, 0xff1b, "\x1b", Qt::Key_Escape};

void Press(QWidget& to, const KeyStroke& k, QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, k.QtKey, k.Modifiers, k.ScanCode, k.KeySym, 0, QString::fromLatin1(k.Text));
    QApplication::sendEvent(&to, &e);
}

// Answers the next question with `button` once it shows, and keeps its text.
void AnswerNextQuestion(QMessageBox::StandardButton button, QString* text = nullptr) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (text) *text = box->text();
        box->button(button)->click();
        poll->deleteLater();
    });
    poll->start(10);
}

std::vector<std::string> Keys(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

}  // namespace

TEST(ControlsDialog, BindsThePressedKeyAndRefusesTheWindowsOwn) {
    ControlsDialog dialog(Bindings::Defaults(), nullptr, nullptr);
    EXPECT_EQ(dialog.KeyButton(Action::Left, 0)->text(), "H");
    EXPECT_EQ(dialog.KeyButton(Action::Button2, 2)->text(), "Keypad Enter");
    EXPECT_EQ(dialog.PadButton(Action::Pause, 0)->text(), "Start");

    dialog.KeyButton(Action::Left, 0)->click();
    Press(dialog, kW);
    EXPECT_EQ(dialog.Chosen().KeysOf(Action::Left), Keys({"KeyW", "ArrowLeft", "Numpad4"}));
    EXPECT_EQ(dialog.KeyButton(Action::Left, 0)->text(), "W");

    // Refused keys leave the question open; Escape closes it with nothing changed.
    dialog.KeyButton(Action::Up, 2)->click();
    for (const KeyStroke& refused : {kF1, kCtrlQ, kAltG}) {
        Press(dialog, refused);
        EXPECT_TRUE(dialog.Status().contains("cannot be bound")) << dialog.Status().toStdString();
    }
    Press(dialog, kEscape);
    EXPECT_EQ(dialog.Status(), "Nothing changed.");
    Press(dialog, kH);  // no longer asked for: binds nothing
    EXPECT_EQ(dialog.Chosen().KeysOf(Action::Up), Bindings::Defaults().KeysOf(Action::Up));
    EXPECT_EQ(dialog.Chosen().ActionOfKey("KeyH"), std::nullopt);

    // A third key for button 1 goes in the first free place.
    dialog.KeyButton(Action::Button1, 2)->click();
    Press(dialog, kH);
    EXPECT_EQ(dialog.Chosen().KeysOf(Action::Button1), Keys({"KeyZ", "Space", "KeyH"}));

    dialog.DefaultsButton()->click();
    EXPECT_EQ(dialog.Chosen(), Bindings::Defaults());
}

TEST(ControlsDialog, MovesAKeyFromAnotherActionOnlyWhenThePlayerAgrees) {
    ControlsDialog dialog(Bindings::Defaults(), nullptr, nullptr);
    QString question;
    dialog.KeyButton(Action::Left, 1)->click();
    AnswerNextQuestion(QMessageBox::No, &question);
    Press(dialog, kZ);
    EXPECT_EQ(question, "Z is bound to button 1. Move it to walk left?");
    EXPECT_EQ(dialog.Chosen(), Bindings::Defaults());

    dialog.KeyButton(Action::Left, 1)->click();
    AnswerNextQuestion(QMessageBox::Yes);
    Press(dialog, kZ);
    EXPECT_EQ(dialog.Chosen().KeysOf(Action::Left), Keys({"KeyH", "KeyZ", "Numpad4"}));
    EXPECT_EQ(dialog.Chosen().KeysOf(Action::Button1), Keys({"Space"}));
}

TEST(ControlsDialog, BindsThePadInputMovedWhenAsked) {
    InputDevice input;
    Controllers pads(input);
    VirtualPad pad;
    pads.Pump();
    ControlsDialog dialog(Bindings::Defaults(), &pads, nullptr);
    dialog.PadButton(Action::Button1, 0)->click();
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    pads.Pump();
    EXPECT_EQ(dialog.Chosen().PadOf(Action::Button1), Keys({"x"}));
    dialog.PadButton(Action::Pause, 1)->click();
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 30000);
    pads.Pump();
    EXPECT_EQ(dialog.Chosen().PadOf(Action::Pause), Keys({"start", "righty+"}));

    // The pad holds the states the chosen inputs say.
    const Bindings chosen = dialog.Chosen();
    pads.SetBindings(&chosen);
    pads.Pump();
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Button1));
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Button9));
    pad.Button(SDL_CONTROLLER_BUTTON_X, false);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pads.Pump();
    pads.Pump();
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button1));
    pads.SetBindings(nullptr);
}

// Through the menu: Cancel keeps the old keys, OK keeps the new ones in the settings, and the
// window holds the states by them; the frame timer is as it was before either.
TEST(ControlsDialog, ChosenKeysHoldTheGamesStatesAndAreKept) {
    DesktopApp app(GORBIN_DATA_DIR, QString());
    app.Window.show();
    ASSERT_TRUE(WaitFor([&] { return !app.Game().FirstShow && app.Door().TimerEnabled(); }));
    QAction* controls = nullptr;
    for (QAction* a : app.Window.findChildren<QAction*>())
        if (a->text() == "Controls...") controls = a;
    ASSERT_TRUE(controls);

    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "OK" : "Cancel");
        bool timerStopped = false;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll, keep] {
            auto* dialog = dynamic_cast<ControlsDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll->deleteLater();
            timerStopped = !app.Door().TimerEnabled();
            dialog->KeyButton(Action::Left, 0)->click();
            Press(*dialog, kW);
            if (keep) dialog->accept();
            else dialog->reject();
        });
        poll->start(10);
        controls->trigger();
        EXPECT_TRUE(timerStopped);
        EXPECT_TRUE(app.Door().TimerEnabled());
        EXPECT_EQ(app.Door().Controls().ActionOfKey("KeyW"), keep ? std::optional(Action::Left) : std::nullopt);
    }
    EXPECT_EQ(app.Game().Machine.Store.ReadString(kSettings, "KeysLeft"), "KeyW,ArrowLeft,Numpad4");

    app.Window.activateWindow();
    const InputDevice& input = app.Game().DXInput1;
    Press(app.Window, kW);
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Left));
    Press(app.Window, kW, QEvent::KeyRelease);
    EXPECT_TRUE(WaitFor([&] { return !input.PhysicallyHeld(InputBit::Left); }));
    Press(app.Window, kH);
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Left));
    Press(app.Window, kH, QEvent::KeyRelease);

    // Defaults again, for the next test's settings.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* dialog = dynamic_cast<ControlsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->deleteLater();
        dialog->DefaultsButton()->click();
        dialog->accept();
    });
    poll->start(10);
    controls->trigger();
    EXPECT_EQ(app.Door().Controls(), Bindings::Defaults());
}

// On a real X server the keys show what the layout prints on them: on a French keyboard the key
// in Z's place prints W.
TEST(ControlsDialog, ShowsKeysByWhatThePlayersLayoutPrints) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    const auto layout = [](const char* name) { return QProcess::execute("setxkbmap", {name}) == 0; };
    if (!layout("fr")) GTEST_SKIP() << "setxkbmap cannot set a layout";
    ControlsDialog french(Bindings::Defaults(), nullptr, nullptr);
    layout("us");
    EXPECT_EQ(french.KeyButton(Action::Button1, 0)->text(), "W");  // KeyZ
    EXPECT_EQ(french.KeyButton(Action::Button1, 1)->text(), "Space");
    EXPECT_EQ(french.KeyButton(Action::Left, 0)->text(), "H");
    ControlsDialog us(Bindings::Defaults(), nullptr, nullptr);
    EXPECT_EQ(us.KeyButton(Action::Button1, 0)->text(), "Z");
}
