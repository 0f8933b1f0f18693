// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar as data: the front ends build their real menus from it and run the handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct MenuItem {
    std::string Name;       // component name, e.g. "Pause1"
    std::string Caption;    // "-" for a separator
    std::string Shortcut;   // e.g. "Ctrl+Q", "F2"; empty for none
    bool Checkable = false;  // shows a check mark when Checked
    bool Checked = false;
    bool Enabled = true;
    bool Recorded = true;  // false: a recording leaves the command out
    std::function<void()> OnClick;
    std::vector<MenuItem> Items;  // a submenu or a top-level menu
};

class MainMenu {
public:
    std::vector<MenuItem> Menus;

    // Depth-first search by component name or by caption (exact).
    MenuItem* ByName(const std::string& name);
    MenuItem* ByCaption(const std::string& caption);
    // Runs the item's handler when it is enabled; false when there is no such item.
    bool Click(const std::string& caption);
};
