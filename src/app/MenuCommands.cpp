// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar's commands outside the game itself.
#include <filesystem>

#include "app/TForm1.h"
#include "platform/Bmp.h"

namespace {

// An unknown name is ignored, with no mark changed.
void Check(MainMenu& menu, const char* name, bool on) {
    if (MenuItem* item = menu.ByName(name)) item->Checked = on;
}

// The options every FullScreen change starts from.
constexpr unsigned kFullScreenBase =
    doAllowReboot | doWaitVBlank | doAllowPalette256 | doCenter | doHardware | doSelectDriver;

}  // namespace

// Only Yes counts, so a box closed any other way keeps the game.
bool TForm1::ConfirmReset() {
    return ShowMessage("Quit the running game and reset to title-screen?", MsgKind::Confirmation,
                       {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes;
}

void TForm1::Reset1Click() {
    // The game runs on behind the question.
    if (ConfirmReset()) ResetToTitle();
}

// Only these three screens count as a game in progress, so only they ask before a reset or a level
// switch.
bool TForm1::GameRunning() const {
    return GameState == gsPlaying || GameState == gsStageClear || GameState == gsGameOver;
}

void TForm1::OpenLevelPack1Click() {
    // The timer stays stopped while the question and the folder chooser are showing.
    TimerStopped stopped(DXTimer1);
    if (GameRunning() && !ConfirmReset()) return;
    // The player's installed packs first, when there are any.
    std::error_code ec;
    // The error-code form makes a missing or unreadable folder count as not installed instead of
    // throwing.
    const bool installed = !PacksFolder.empty() && std::filesystem::is_directory(PacksFolder, ec);
    const std::optional<std::string> dir =
        Machine.Forms.ChooseFolder("Open Level Pack", installed ? PacksFolder : std::string(),
                                   installed ? std::vector<std::string>{PacksFolder} : std::vector<std::string>{});
    if (!dir) return;
    LevelPack pack;
    // A pack that fails to load leaves the current levels and table untouched; the error is shown
    // in LevelPackRefused's wording.
    if (std::string error; !LoadLevelPack(*dir, pack, error)) {
        ShowMessage(LevelPackRefused(error), MsgKind::Error, {MsgButton::OK});
        return;
    }
    SwitchLevels(std::move(pack));
    // The title runs, whatever the timer was doing before.
    stopped.KeepAsLeft();
}

void TForm1::BuiltinLevels1Click() {
    if (!Pack.Levels) return;  // played already: its mark says so
    TimerStopped stopped(DXTimer1);
    if (GameRunning() && !ConfirmReset()) return;
    SwitchLevels({});
    stopped.KeepAsLeft();
}

// The order matters. The settings are saved while the old pack is still current, so the last code
// saved belongs to the levels being left. Then the new pack's folder is stored (an empty string
// for the built-in levels), and the new levels' last code and their own hall of fame are loaded
// before the title shows.
void TForm1::SwitchLevels(LevelPack pack) {
    // A place earned is kept in the table it was earned in, as Enter would keep it.
    if (GameState == gsEnterInitials) Initials.Finish();
    SaveSettings();  // the last code of the levels left behind
    Pack = std::move(pack);
    Machine.Store.WriteString(SettingsKey, LevelPackValue, Pack.Levels ? Pack.Dir : std::string());
    Check(MainMenu1, "BuiltinLevels1", !Pack.Levels);
    std::vector<std::string> unreadable;  // a damaged code just starts from level 1
    LoadLastCode(unreadable);
    Scores.TableKey = HallOfFameKey();
    Scores.LoadHallOfFame();
    ResetToTitle();
}

// The surface is copied first, so the picture saved is the frame at the click, even if the folder
// check shows a box.
void TForm1::SaveSnapshot1Click() {
    namespace fs = std::filesystem;
    Tempdib = DXDraw1.Surface;
    const fs::path folder = "snapshots";
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec)) {
        ShowMessage("Cannot create the folder \"" + fs::absolute(folder).string() + "\".\r\n" + ec.message(),
                    MsgKind::Error, {MsgButton::OK});
        return;
    }
    fs::path file;
    // The first free number is taken: with Gorbin1.bmp and Gorbin2.bmp present, the file is
    // Gorbin3.bmp. The folder is relative to the working directory.
    for (int n = 1;; ++n) {
        file = folder / ("Gorbin" + std::to_string(n) + ".bmp");
        if (!fs::exists(file, ec)) break;
    }
    std::string why;
    if (!SaveBmp(file.string(), Tempdib, &why))
        ShowMessage("Cannot create the file \"" + fs::absolute(file).string() + "\".\r\n" + why,
                    MsgKind::Error, {MsgButton::OK});
}

void TForm1::ClearHighscores1Click() {
    const TimerStopped stopped(DXTimer1);
    // Any answer but No clears the table; the box offers only Yes and No.
    if (ShowMessage("Really reset highscorelist?\r\n(you cannot undo this step)", MsgKind::Warning,
                    {MsgButton::Yes, MsgButton::No}) != MsgButton::No) {
        Scores.ResetHallOfFame();
        ShowMessage("New highscorelist created :)", MsgKind::Information, {MsgButton::OK});
    }
}

void TForm1::High1Click() {
    Check(MainMenu1, "High1", true);
    Check(MainMenu1, "low1", false);
    // HighFx is 1 or 0, and the two marks are kept exclusive by hand.
    HighFx = 1;
}

void TForm1::low1Click() {
    Check(MainMenu1, "High1", false);
    Check(MainMenu1, "low1", true);
    HighFx = 0;
}

void TForm1::DoStretch2Click() {
    const TimerStopped stopped(DXTimer1);
    // The current state is read from the display's options, not from StretchSurface.
    if (DXDraw1.Has(doStretch)) {
        Check(MainMenu1, "DoStretch2", false);
        StretchSurface = false;
        // The window fits the surface at 1:1; the frame is the window's own, as measured.
        if (!DXDraw1.Has(doFullScreen))
            Machine.Window.SetOuterSize(DXDraw1.Surface.Width() + FrameExtraWidth,
                                        DXDraw1.Surface.Height() + FrameExtraHeight);
        DXDraw1.Options = (DXDraw1.Options | doCenter) & ~unsigned(doStretch);
    } else {
        Check(MainMenu1, "DoStretch2", true);
        StretchSurface = true;
        DXDraw1.Options |= doStretch;
    }
    SaveSettings();
    DXDraw1.Present();
}

void TForm1::DoHsync1Click() {
    const TimerStopped stopped(DXTimer1);
    // The new state is the opposite of the display's current one, and the mark and options follow
    // it.
    WaitVBlank = !DXDraw1.Has(doWaitVBlank);
    Check(MainMenu1, "DoHsync1", WaitVBlank);
    if (WaitVBlank) DXDraw1.Options |= doWaitVBlank;
    else DXDraw1.Options &= ~unsigned(doWaitVBlank);
    DXDraw1.Present();
    SaveSettings();
}

void TForm1::FullScreen1Click() {
    // The place the player earned is kept, as Enter would keep it, before the title comes.
    if (GameState == gsEnterInitials) Initials.Finish();
    DXTimer1.Enabled = false;
    FullScreen = !DXDraw1.Has(doFullScreen);
    Check(MainMenu1, "FullScreen1", FullScreen);
    // The options are rebuilt from the fixed base plus full screen and, when chosen, stretch. The
    // display is then reinitialised and the game returns to the title.
    DXDraw1.Options = kFullScreenBase | (FullScreen ? unsigned(doFullScreen) : 0u);
    if (StretchSurface) DXDraw1.Options |= doStretch;
    SaveSettings();
    DXDraw1.Present();
    DXDraw1.Initialize();
    ResetToTitle();
}

void TForm1::Standard1Click() {
    // The menu mark decides the direction; without the item, sound is turned on.
    MenuItem* item = MainMenu1.ByName("Standard1");
    if (item && item->Checked) {
        item->Checked = false;
        DXSound1.Finalize();
        SoundOn = false;
        // Clearing MusicStarted makes dumps report no music while sound is off.
        MusicStarted = false;
    } else {
        if (item) item->Checked = true;
        DXSound1.Initialize();
        SoundOn = true;
        // Turning sound back on reapplies the volume, restarts the current tune, and pauses it
        // again when the game is paused.
        DXSound1.SetVolume(Volume);
        StartMusic();
        if (Paused != 0) PauseMusic(true);
    }
    SaveSettings();
}

void TForm1::Controls1Click() {
    const TimerStopped stopped(DXTimer1);
    // The dialog edits a copy, so cancelling it leaves the bindings as they were, and the settings
    // are saved only on acceptance.
    Bindings chosen = Controls;
    if (!Machine.Forms.ChooseControls(chosen)) return;
    Controls = chosen;
    SaveSettings();
}
