// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings, the run counter and the last level code, kept in the store.
#include <algorithm>
#include <string>
#include <vector>

#include "app/TForm1.h"

namespace {

// Every value in this file lives under this key, except the last code and the hall of fame while a
// pack is played.
constexpr const char* kKey = TForm1::SettingsKey;
constexpr const char* kRunCounter = "Prippssfatklassiisverige";

// Any integer but 0 is true. A value missing from the key reads as its default; so does one
// of the wrong type, whose name goes into `unreadable` so the player can be told.
bool ReadFlag(const SettingsStore& store, const char* name, bool fallback, std::vector<std::string>& unreadable) {
    const auto v = store.ReadInteger(kKey, name);
    // An empty read of a value that exists means the wrong type, which is reported. A value that
    // is absent is not reported.
    if (!v && store.ValueExists(kKey, name)) unreadable.push_back(name);
    return v ? *v != 0 : fallback;
}

// One of the volume steps; anything else takes full loudness and is reported.
int ReadVolume(const SettingsStore& store, std::vector<std::string>& unreadable) {
    const auto v = store.ReadInteger(kKey, "Volume");
    if (!v) {
        if (store.ValueExists(kKey, "Volume")) unreadable.push_back("Volume");
        return 100;
    }
    // Only an exact member of VolumeSteps is kept. Any other integer gives 100 and is reported.
    if (std::find(std::begin(TForm1::VolumeSteps), std::end(TForm1::VolumeSteps), *v) != std::end(TForm1::VolumeSteps))
        return *v;
    unreadable.push_back("Volume");
    return 100;
}

void Check(MainMenu& menu, const char* name, bool on) {
    // A menu item that is not found is skipped without error.
    if (MenuItem* item = menu.ByName(name)) item->Checked = on;
}

}  // namespace

void TForm1::LoadSettings() {
    SettingsStore& store = Machine.Store;
    // On the first run the key is created with default values before anything is read.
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
    std::vector<std::string> unreadable;
    // Makes sure the counter exists before it is read.
    if (!store.ValueExists(kKey, kRunCounter)) store.WriteInteger(kKey, kRunCounter, 0);
    // A counter that is no number, or a negative one, starts again from 0.
    const auto counted = store.ReadInteger(kKey, kRunCounter);
    if (!counted) unreadable.push_back(kRunCounter);
    const std::int32_t runs = std::max(counted.value_or(0), 0);
    // Stops at INT32_MAX instead of overflowing, and the new count is written back at once.
    RunCount = runs == INT32_MAX ? runs : runs + 1;
    store.WriteInteger(kKey, kRunCounter, RunCount);

    StretchSurface = ReadFlag(store, "Stretchsurface", false, unreadable);
    Check(MainMenu1, "DoStretch2", StretchSurface);
    WaitVBlank = ReadFlag(store, "waitblank", true, unreadable);
    Check(MainMenu1, "DoHsync1", WaitVBlank);
    HighFx = ReadFlag(store, "fxmode", true, unreadable) ? 1 : 0;
    // High1 and low1 are checked as a pair, so exactly one of them shows as checked.
    Check(MainMenu1, "High1", HighFx != 0);
    Check(MainMenu1, "low1", HighFx == 0);
    FullScreen = ReadFlag(store, "fullscreen", false, unreadable);
    Check(MainMenu1, "FullScreen1", FullScreen);

    // The sound device is initialised before the flag is read and finalised again if sound effects
    // are off.
    DXSound1.Initialize();
    SoundOn = ReadFlag(store, "soundfx", true, unreadable);
    Check(MainMenu1, "Standard1", SoundOn);
    if (!SoundOn) DXSound1.Finalize();

    MusicOn = ReadFlag(store, "MusicOn", true, unreadable);
    Check(MainMenu1, "PlayMusic1", MusicOn);
    Volume = ReadVolume(store, unreadable);
    // Checks only the item "Volume" + step whose step equals Volume.
    for (int step : VolumeSteps) Check(MainMenu1, ("Volume" + std::to_string(step)).c_str(), step == Volume);
    DXSound1.SetVolume(Volume);

    // The pack must be restored first: LoadLastCode and HallOfFameKey both choose their key from
    // Pack.Levels.
    RestoreLevelPack();
    LoadLastCode(unreadable);
    Scores.TableKey = HallOfFameKey();

    // Bindings::Load adds its own unreadable names to the same list.
    Controls = Bindings::Load(store, kKey, unreadable);

    // The store's own error, told once; the values are right again at the next save.
    if (!unreadable.empty()) {
        std::string names;
        for (const std::string& name : unreadable) names += (names.empty() ? "" : ", ") + name;
        ShowMessage("Settings damaged...\r\nThese stored settings could not be read and take their "
                    "defaults:\r\n" + names + ".",
                    MsgKind::Warning, {MsgButton::OK});
    }
}

void TForm1::SaveSettings() {
    SettingsStore& store = Machine.Store;
    // Creates the key first so the writes have a place to go. Flags are stored as 0 or 1, and the
    // code goes to the pack's key while a pack is played.
    store.CreateKey(kKey);
    store.WriteInteger(kKey, "fxmode", HighFx != 0);
    store.WriteInteger(kKey, "Stretchsurface", StretchSurface);
    store.WriteInteger(kKey, "fullscreen", FullScreen);
    store.WriteInteger(kKey, "soundfx", SoundOn);
    store.WriteInteger(kKey, "waitblank", WaitVBlank);
    store.WriteString(LastCodeKey(), "Lastpassword", LevelCode);
    store.WriteInteger(kKey, "MusicOn", MusicOn);
    store.WriteInteger(kKey, "Volume", Volume);
    Controls.Save(store, kKey);
}

// A nonzero Pack.Levels means a pack is in play, and its key is built from the resolved Dir.
std::string TForm1::LastCodeKey() const { return Pack.Levels ? LevelPackKey(Pack.Dir) : kKey; }
std::string TForm1::HallOfFameKey() const { return Pack.Levels ? LevelPackKey(Pack.Dir) : Scoreboard::HallKey; }

void TForm1::LoadLastCode(std::vector<std::string>& unreadable) {
    const std::string key = LastCodeKey();
    const auto code = Machine.Store.ReadString(key, "Lastpassword");
    if (!code && Machine.Store.ValueExists(key, "Lastpassword")) unreadable.push_back("Lastpassword");
    LevelCode = code.value_or("");
}

void TForm1::RestoreLevelPack() {
    // Only when no pack is loaded yet. An empty stored folder means the built-in levels. On
    // failure the stored folder is cleared, so the warning appears once.
    if (!Pack.Levels) {
        const std::string dir = Machine.Store.ReadString(kKey, LevelPackValue).value_or("");
        std::string error;
        if (!dir.empty() && !LoadLevelPack(dir, Pack, error)) {
            // Told once: the built-in levels are the choice from now on.
            Machine.Store.WriteString(kKey, LevelPackValue, "");
            ShowMessage("Level pack not opened...\r\nThe level pack \"" + dir +
                            "\" cannot be played any more; the built-in levels are played instead.\r\n" + error,
                        MsgKind::Warning, {MsgButton::OK});
        }
    }
    Check(MainMenu1, "BuiltinLevels1", !Pack.Levels);
}
