// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop front end's tests share: waiting in Qt's event loop, and a controller on
// SDL's virtual port.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <SDL.h>
#include <functional>

#include "frontends/desktop/DesktopApp.h"

namespace desktop_test {

// Runs events until `done` holds or `ms` passed.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline bool WaitTicks(DesktopApp& app, long long ticks) {
    const long long until = app.Window.TicksRun() + ticks;
    return WaitFor([&] { return app.Window.TicksRun() >= until; });
}

// A controller plugged into SDL's virtual port for as long as it lives.
class VirtualPad {
public:
    explicit VirtualPad(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = Uint16(type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = product ? 0x7A5E : 0;
        desc.product_id = product;
        desc.name = "Test Pad";
        Device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(Device, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(Device);
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { Unplug(); }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        // The device index moves as pads come and go; the instance finds it again.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        joystick_ = nullptr;
    }
    int Device = -1;

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

}  // namespace desktop_test
