// The menu bar: captions, shortcuts and the check marks and enabled states it starts with.
#include "app/TForm1.h"

namespace {

MenuItem Item(std::string name, std::string caption, std::string shortcut = {},
              std::function<void()> onClick = {}) {
    MenuItem item;
    item.Name = std::move(name);
    item.Caption = std::move(caption);
    item.Shortcut = std::move(shortcut);
    item.OnClick = std::move(onClick);
    return item;
}

MenuItem Separator(std::string name) { return Item(std::move(name), "-"); }

MenuItem Checkable(MenuItem item) {
    item.Checkable = true;
    return item;
}

MenuItem Checked(MenuItem item) {
    item.Checkable = item.Checked = true;
    return item;
}

MenuItem Disabled(MenuItem item) {
    item.Enabled = false;
    return item;
}

MenuItem Submenu(std::string name, std::string caption, std::vector<MenuItem> items) {
    MenuItem menu = Item(std::move(name), std::move(caption));
    menu.Items = std::move(items);
    return menu;
}

}  // namespace

void TForm1::Contents1Click() { Machine.Desktop.OpenHelp(); }

void TForm1::About1Click() {
    Machine.Desktop.OpenUrl(Machine.Store.ReadString(LinksKey, WebsiteValue).value_or(DefaultWebsite));
}

// Commands without a handler here come with the screens and settings they act on.
void TForm1::BuildMainMenu() {
    MainMenu1.Menus = {
        Submenu("Game1", "Game",
                {
                    Item("Reset1", "Reset", "F12"),
                    Separator("N1"),
                    Item("SaveSnapshot1", "Save Snapshot", "Ctrl+A"),
                    Item("ExportHighscorelist1", "Export Highscorelist"),
                    Item("ClearHighscores1", "Clear Highscorelist"),
                    Separator("N2"),
                    Disabled(Checkable(Item("Pause1", "Pause", "F2"))),
                    Separator("N3"),
                    Item("Quit1", "Quit", "Ctrl+Q", [this] { Quit1Click(); }),
                }),
        Submenu("Options1", "Options",
                {
                    Submenu("Mode1", "Mode",
                            {
                                Checked(Item("High1", "High Fx mode")),
                                Checkable(Item("low1", "Low Fx mode")),
                            }),
                    Submenu("DirectXSettings1", "Direct X Settings",
                            {
                                Checkable(Item("DoStretch2", "Stretch Surface")),
                                Checked(Item("DoHsync1", "Wait vertical blank")),
                            }),
                    Separator("N4"),
                    Checkable(Item("FullScreen1", "FullScreen")),
                    Separator("N5"),
                    Checked(Item("Standard1", "Play sound")),
                }),
        Submenu("Help1", "Help",
                {
                    Item("Contents1", "Contents", {}, [this] { Contents1Click(); }),
                    Separator("N6"),
                    Item("About1", "Visit Zephsoft", {}, [this] { About1Click(); }),
                }),
    };
}
