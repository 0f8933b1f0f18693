// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Menu.h"

namespace {
// Depth-first and pre-order: an item is tested before its own submenu, and its submenu before the
// items after it. The first match wins, so a duplicate name or caption found later is never
// returned.
template <class Pred>
MenuItem* FindItem(std::vector<MenuItem>& items, const Pred& pred) {
    for (MenuItem& item : items) {
        if (pred(item)) return &item;
        if (MenuItem* found = FindItem(item.Items, pred)) return found;
    }
    return nullptr;
}
}  // namespace

MenuItem* MainMenu::ByName(const std::string& name) {
    return FindItem(Menus, [&](const MenuItem& m) { return m.Name == name; });
}

MenuItem* MainMenu::ByCaption(const std::string& caption) {
    return FindItem(Menus, [&](const MenuItem& m) {
        // Separators are left out, so looking up "-" finds nothing and Click("-") returns false.
        return m.Caption == caption && m.Caption != "-";
    });
}

bool MainMenu::Click(const std::string& caption) {
    MenuItem* item = ByCaption(caption);
    if (!item) return false;
    // A disabled item, or one with no handler, still counts as found: Click returns true without
    // running anything.
    if (item->Enabled && item->OnClick) item->OnClick();
    return true;
}
