// SPDX-License-Identifier: GPL-3.0-or-later
// What the level editor's tests share.
#pragma once

#include <QApplication>

// The one application object of the test program, made on first use.
inline QApplication& EditorApp() {
    static int argc = 1;
    static char name[] = "gorbin-editor-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would outlive what Qt's test mouse hangs on it.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
