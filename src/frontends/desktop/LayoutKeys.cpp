// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart: Xlib's headers define names (KeyPress, None) that Qt's events use too.
#include "frontends/desktop/LayoutKeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <xkbcommon/xkbcommon.h>

char32_t LayoutCharacterAt(int xkbKeyCode) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || xkbKeyCode < 8 || xkbKeyCode > 255) return 0;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return 0;
    XkbStateRec state{};
    const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    // Asked afresh each time: Xlib's own copy of the map would not hear of a layout switched
    // since, as Qt reads the events, not Xlib.
    XkbDescPtr map = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!map) return 0;
    const auto key = KeyCode(xkbKeyCode);
    const int groups = XkbKeyNumGroups(map, key);
    const KeySym sym = groups > 0 ? XkbKeySymEntry(map, key, 0, group < groups ? group : 0) : NoSymbol;
    XkbFreeKeyboard(map, 0, True);
    return sym == NoSymbol ? 0 : char32_t(xkb_keysym_to_utf32(xkb_keysym_t(sym)));
}
