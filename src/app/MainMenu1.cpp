// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: captions, shortcuts and the check marks and enabled states it starts with.
#include "app/TForm1.h"

namespace {

// Builds a leaf item from its name, caption, shortcut and handler. Its other flags keep MenuItem's
// defaults, and the wrappers below change them.
MenuItem Item(std::string name, std::string caption, std::string shortcut = {},
              std::function<void()> onClick = {}) {
    MenuItem item;
    item.Name = std::move(name);
    item.Caption = std::move(caption);
    item.Shortcut = std::move(shortcut);
    item.OnClick = std::move(onClick);
    return item;
}

// A separator is a caption "-" with no handler, so GameDoor::MenuCommand ignores it.
MenuItem Separator(std::string name) { return Item(std::move(name), "-"); }

// The wrappers take and return the item by value so they nest, as in
// Disabled(Checkable(Item(...))).
MenuItem Checkable(MenuItem item) {
    item.Checkable = true;
    return item;
}

// Checked implies checkable, so a checked item can later be unchecked by its handler.
MenuItem Checked(MenuItem item) {
    item.Checkable = item.Checked = true;
    return item;
}

// GameDoor::MenuCommand returns at once for a disabled item and tells no watcher.
MenuItem Disabled(MenuItem item) {
    item.Enabled = false;
    return item;
}

// A command that changes nothing a replay would see: recordings leave it out.
MenuItem Unrecorded(MenuItem item) {
    // GameDoor::MenuCommand still runs the handler, but tells no watcher.
    item.Recorded = false;
    return item;
}

// A submenu is a parent item without a handler; running it directly does nothing.
MenuItem Submenu(std::string name, std::string caption, std::vector<MenuItem> items) {
    MenuItem menu = Item(std::move(name), std::move(caption));
    menu.Items = std::move(items);
    return menu;
}

}  // namespace

// One checkable item for each step, named "Volume" plus the step (50 gives "Volume50" captioned
// "50 %"). VolumeClick finds the items by that name to move the mark. The first step starts
// checked.
std::vector<MenuItem> TForm1::VolumeItems() {
    std::vector<MenuItem> items;
    for (int step : VolumeSteps)
        items.push_back(Checkable(Item("Volume" + std::to_string(step), std::to_string(step) + " %", {},
                                       [this, step] { VolumeClick(step); })));
    items.front().Checked = true;
    return items;
}

void TForm1::Contents1Click() { Machine.Desktop.OpenHelp(); }

void TForm1::About1Click() {
    // The website is read from the store under LinksKey and WebsiteValue, with DefaultWebsite when
    // the value is absent.
    Machine.Desktop.OpenUrl(Machine.Store.ReadString(LinksKey, WebsiteValue).value_or(DefaultWebsite));
}

// The item names are what ByName and the Check helper look up, so renaming one silently stops its
// mark or enabled state from being updated. The bar starts with High Fx, wait vertical blank,
// sound and music checked and Pause disabled.
void TForm1::BuildMainMenu() {
    MainMenu1.Menus = {
        Submenu("Game1", "Game",
                {
                    Item("Reset1", "Reset", "F12", [this] { Reset1Click(); }),
                    Separator("N1"),
                    Item("OpenLevelPack1", "Open Level Pack...", {}, [this] { OpenLevelPack1Click(); }),
                    Checked(Item("BuiltinLevels1", "Built-in Levels", {}, [this] { BuiltinLevels1Click(); })),
                    Separator("N7"),
                    Item("SaveSnapshot1", "Save Snapshot", "Ctrl+A", [this] { SaveSnapshot1Click(); }),
                    Item("ExportHighscorelist1", "Export Highscorelist", {}, [this] { ExportHighscorelist1Click(); }),
                    Item("ClearHighscores1", "Clear Highscorelist", {}, [this] { ClearHighscores1Click(); }),
                    Separator("N2"),
                    Disabled(Checkable(Item("Pause1", "Pause", "F2", [this] { Pause1Click(); }))),
                    Separator("N3"),
                    Item("Quit1", "Quit", "Ctrl+Q", [this] { Quit1Click(); }),
                }),
        Submenu("Options1", "Options",
                {
                    Submenu("Mode1", "Mode",
                            {
                                Checked(Item("High1", "High Fx mode", {}, [this] { High1Click(); })),
                                Checkable(Item("low1", "Low Fx mode", {}, [this] { low1Click(); })),
                            }),
                    Submenu("DirectXSettings1", "Direct X Settings",
                            {
                                Checkable(Item("DoStretch2", "Stretch Surface", {}, [this] { DoStretch2Click(); })),
                                Checked(Item("DoHsync1", "Wait vertical blank", {}, [this] { DoHsync1Click(); })),
                            }),
                    Separator("N4"),
                    Checkable(Item("FullScreen1", "FullScreen", {}, [this] { FullScreen1Click(); })),
                    Separator("N5"),
                    Checked(Item("Standard1", "Play sound", {}, [this] { Standard1Click(); })),
                    Checked(Item("PlayMusic1", "Play music", {}, [this] { PlayMusic1Click(); })),
                    Submenu("Volume1", "Volume", VolumeItems()),
                    Unrecorded(Item("Controls1", "Controls...", {}, [this] { Controls1Click(); })),
                }),
        Submenu("Help1", "Help",
                {
                    Item("Contents1", "Contents", {}, [this] { Contents1Click(); }),
                    Separator("N6"),
                    Item("About1", "Visit Zephsoft", {}, [this] { About1Click(); }),
                }),
    };
    // A front end that cannot show a folder chooser (the browser's) offers no packs.
    if (MenuItem* open = MainMenu1.ByName("OpenLevelPack1")) open->Enabled = Machine.Forms.ChoosesFolders();
}
