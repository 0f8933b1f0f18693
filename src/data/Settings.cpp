// The player's settings, the run counter and the last level code, kept in the store.
#include <algorithm>

#include "app/TForm1.h"

namespace {

constexpr const char* kKey = "Software\\Zephsoft\\Gorbin\\Settings";
constexpr const char* kRunCounter = "Prippssfatklassiisverige";

// A value of the wrong type reads as its default; any integer but 0 is true.
bool ReadFlag(const SettingsStore& store, const char* name, bool fallback) {
    const auto v = store.ReadInteger(kKey, name);
    return v ? *v != 0 : fallback;
}

void Check(MainMenu& menu, const char* name, bool on) {
    if (MenuItem* item = menu.ByName(name)) item->Checked = on;
}

}  // namespace

void TForm1::LoadSettings() {
    SettingsStore& store = Machine.Store;
    if (!store.KeyExists(kKey)) {
        store.CreateKey(kKey);
        store.WriteInteger(kKey, kRunCounter, 1);
        store.WriteInteger(kKey, "FullScreen", 0);
        store.WriteInteger(kKey, "Stretchsurface", 0);
        store.WriteInteger(kKey, "waitblank", 1);
        store.WriteInteger(kKey, "soundfx", 1);
        store.WriteInteger(kKey, "fxmode", 1);
        store.WriteString(kKey, "View", "Med");
        store.WriteString(kKey, "Lastpassword", "");
    }
    RunCount = 0;
    if (!store.ValueExists(kKey, kRunCounter)) store.WriteInteger(kKey, kRunCounter, 0);
    // A counter that is no number, or a negative one, starts again from 0.
    const std::int32_t runs = std::max(store.ReadInteger(kKey, kRunCounter).value_or(0), 0);
    RunCount = runs == INT32_MAX ? runs : runs + 1;
    store.WriteInteger(kKey, kRunCounter, RunCount);

    StretchSurface = ReadFlag(store, "Stretchsurface", false);
    Check(MainMenu1, "DoStretch2", StretchSurface);
    WaitVBlank = ReadFlag(store, "waitblank", true);
    Check(MainMenu1, "DoHsync1", WaitVBlank);
    HighFx = ReadFlag(store, "fxmode", true) ? 1 : 0;
    Check(MainMenu1, "High1", HighFx != 0);
    Check(MainMenu1, "low1", HighFx == 0);
    FullScreen = ReadFlag(store, "fullscreen", false);
    Check(MainMenu1, "FullScreen1", FullScreen);

    DXSound1.Initialize();
    SoundOn = ReadFlag(store, "soundfx", true);
    Check(MainMenu1, "Standard1", SoundOn);
    if (!SoundOn) DXSound1.Finalize();

    LevelCode = store.ReadString(kKey, "Lastpassword").value_or("");
}

void TForm1::SaveSettings() {
    SettingsStore& store = Machine.Store;
    store.CreateKey(kKey);
    store.WriteInteger(kKey, "fxmode", HighFx != 0);
    store.WriteInteger(kKey, "Stretchsurface", StretchSurface);
    store.WriteInteger(kKey, "fullscreen", FullScreen);
    store.WriteInteger(kKey, "soundfx", SoundOn);
    store.WriteInteger(kKey, "waitblank", WaitVBlank);
    store.WriteString(kKey, "Lastpassword", LevelCode);
}
