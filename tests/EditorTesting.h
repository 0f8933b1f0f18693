// SPDX-License-Identifier: GPL-3.0-or-later
// What the level editor's tests share: the one application object and the shipped levels.
#pragma once

#include <QApplication>

#include <filesystem>
#include <string>

namespace editor_testing {

inline const std::string kShippedLevels =
    (std::filesystem::path(GORBIN_TEST_DIR) / ".." / "assets" / "levels").string();

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "gorbin-editor-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would outlive what Qt's test mouse hangs on it.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace editor_testing
