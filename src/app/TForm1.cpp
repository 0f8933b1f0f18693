// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TForm1.h"

#include <chrono>

#include "app/BuiltinFeatures.h"
#include "platform/SetFile.h"
#include "platform/ShippedFiles.h"

// The sprite engine gets this form as its owner, which GameOf casts back. FormCreate runs last,
// once every member is built.
TForm1::TForm1(Platform& platform)
    : Machine(platform), DXDraw1(platform.Window), DXSpriteEngine1(this),
      DXSound1(platform.Sound), Scores(platform.Store) {
    FormCreate();
}

// The sprites go first: their destructors still reach the game's state (EnemyCount).
TForm1::~TForm1() { DXSpriteEngine1.Clear(); }

// The static_cast holds only for engines whose owner is a TForm1, as the constructor sets up; its
// sprites reach the game through the second overload.
TForm1& GameOf(const TSpriteEngine& engine) { return static_cast<TForm1&>(*engine.Owner()); }
TForm1& GameOf(const TSprite& sprite) { return GameOf(sprite.Engine()); }

void TForm1::FormCreate() {
    // The built-in pictures travel inside the executable; a build that cannot read its own
    // bytes is broken, so there is nothing to recover here.
    std::string error;
    // On failure the message is shown and start-up goes on with whatever FeatureList holds.
    if (!ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), FeatureList, &error))
        ShowMessage("Built-in pictures damaged: " + error, MsgKind::Error, {MsgButton::OK});
    PacksFolder = UserPacksFolder();
    // When the display finalises, the sprites are cleared with it.
    DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
    DXDraw1.Initialize();
    DXSound1.Initialize();
    BuildMainMenu();
}

// Later showings do nothing. The random seed is the platform's when it gives one, otherwise the
// steady clock's count.
void TForm1::FormShow() {
    if (!FirstShow) return;
    const auto seed = Machine.RandomSeed
                          ? *Machine.RandomSeed
                          : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Rng.Seed(seed);
    StartUp();
    // FirstShow is cleared only after StartUp, so StartedUp stays false until start-up has
    // finished.
    FirstShow = false;
}

void TForm1::StartUp() {
    // The timer is off while settings, pictures and sounds load, and it comes on only once the
    // display is set for the logo.
    DXTimer1.Enabled = false;
    LoadSettings();
    // The frame is measured as outer minus client size: an outer 816 by 639 with a client of 800
    // by 600 gives 16 and 39.
    FrameExtraWidth = Machine.Window.OuterWidth() - Machine.Window.ClientWidth();
    FrameExtraHeight = Machine.Window.OuterHeight() - Machine.Window.ClientHeight();
    Logo.Enter();
    LoadPictureSet("Tessel");
    LoadSoundSet("Ts");
    Scores.LoadHallOfFame();
    DXDraw1.SetSurfaceSize(256, 256);
    // The logo zooms over the whole window whatever the settings say; its end applies them.
    DXDraw1.Options = doAllowReboot | doWaitVBlank | doStretch | doHardware | doSelectDriver;
    if (FullScreen) DXDraw1.Options |= doFullScreen;
    DXDraw1.Initialize();
    DXTimer1.Enabled = true;
}

// This always agrees to close. Closed is set last, and GameDoor's Tick and Close check it.
bool TForm1::FormCloseQuery() {
    LevelLines.clear();
    DXTimer1.Enabled = false;
    DXSound1.Finalize();
    SaveSettings();
    Closed = true;
    return true;
}

void TForm1::DXDraw1Finalize() { DXSpriteEngine1.Clear(); }

void TForm1::Quit1Click() {
    TimerStopped stopped(DXTimer1);
    if (ShowMessage("Quit Gorbin?", MsgKind::Information, {MsgButton::Yes, MsgButton::Cancel}) ==
        MsgButton::Cancel)
        return;
    // Past the Cancel check the timer stays off after this scope, since the game is closing.
    stopped.KeepStopped();
    SaveSettings();
    Scores.SaveHallOfFame();
    // The sprites are cleared before the display is finalised, before the window is asked to
    // close.
    DXSpriteEngine1.Clear();
    DXDraw1.Finalize();
    Machine.Window.RequestClose();
}

MsgButton TForm1::ShowMessage(const std::string& text, MsgKind kind,
                              const std::vector<MsgButton>& buttons) {
    // The platform's box blocks until it is answered, so the caller receives the button pressed.
    return Machine.Boxes.Show(text, kind, buttons);
}

void TForm1::PlayWave(const std::string& name, bool wait) {
    // A name with no wave plays nothing, and PlayWaveAt behaves the same for a position without
    // one.
    if (WaveRef wave = DXWaveList1.Find(name)) DXSound1.Play(wave, wait);
}

void TForm1::PlayWaveAt(int position, bool wait) {
    if (WaveRef wave = DXWaveList1.Item(position)) DXSound1.Play(wave, wait);
}

namespace {
// The order dumps list the fields in, whichever part holds them; every field appears once.
constexpr const char* kDumpOrder[] = {
    "GameState", "FirstShow", "FrameExtraWidth", "FrameExtraHeight", "LevelLines",
    "BackdropFrame", "BackdropDivider", "FullScreen", "HighFx", "KeyPreview",
    "StoneGrid", "WorkGrid", "MapToTop", "MapSlide", "MapRefresh", "LevelNo", "TimeLimit",
    "PowerSetting", "PictureSetNo", "StoneKinds", "StoneKindCount", "PowerOdds", "ArcX", "ArcY",
    "TimeLeft", "ClockTicks", "FreezeTime", "Hurry", "GameOverPending", "EnemyCount",
    "PlayerX", "PlayerY", "PlayerPose", "Aiming", "AimStraight", "ShieldTime", "AutoFire",
    "AutoFireTick", "PlayerReset", "Cheer", "CheerTime", "HopPos", "AimIndex", "ArcLift",
    "AimShown", "NextStone", "GroupCount", "PowerHits",
    "Score", "ScoreDigits", "LevelCode", "TallyDelay", "StagePassword", "FadeLevel",
    "StretchSurface", "WaitVBlank", "SoundOn", "LogoDelay", "LogoTicks", "LogoShrink",
    "ZoomStep", "ScreenTicks", "SavedCode", "HallScores", "HallNames", "FireworkStyle",
    "FireworkCentre", "RunCount", "Paused", "BurstDelay",
};
}  // namespace

// Returns a copy of the published order.
std::vector<std::string> TForm1::DumpOrder() { return {std::begin(kDumpOrder), std::end(kDumpOrder)}; }

Json::Object TForm1::DumpGlobals() const {
    Json::Object parts = {
        {"GameState", int(GameState)},
        {"FirstShow", FirstShow},
        {"FrameExtraWidth", FrameExtraWidth},
        {"FrameExtraHeight", FrameExtraHeight},
        {"LevelLines", Json::ArrayOf(LevelLines)},
        {"BackdropFrame", BackdropFrame},
        {"BackdropDivider", BackdropDivider},
        {"FullScreen", FullScreen},
        {"HighFx", HighFx},
        {"KeyPreview", KeyPreview},
        {"LevelCode", LevelCode},
        {"StretchSurface", StretchSurface},
        {"WaitVBlank", WaitVBlank},
        {"SoundOn", SoundOn},
        {"ScreenTicks", ScreenTicks},
        {"FireworkCentre", Json::ArrayOf(FireworkCentre)},
        {"RunCount", RunCount},
        {"Paused", Paused},
    };
    // Each screen's and part's fields are appended after the form's own.
    Json::Append(parts, Field.Dump());
    Json::Append(parts, Scores.Dump());
    Json::Append(parts, Logo.Dump());
    Json::Append(parts, Title.Dump());
    Json::Append(parts, CodeEntry.Dump());
    Json::Append(parts, Level.Dump());
    Json::Append(parts, StageClear.Dump());
    Json::Append(parts, GameOver.Dump());
    Json::Append(parts, Initials.Dump());
    Json::Append(parts, HallOfFame.Dump());
    Json::Append(parts, Credits.Dump());
    Json::Append(parts, Ending.Dump());
    // Put in the published order, anything unlisted at the end: the test of the dump's names
    // then catches a field missing, given twice or not listed.
    Json::Object ordered;
    // Each entry is placed once. For each listed name, every unplaced entry with that name moves
    // over, so a name given twice lands twice at its place, one after the other.
    std::vector<bool> placed(parts.size());
    for (const char* name : kDumpOrder)
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!placed[i] && parts[i].first == name) {
                ordered.push_back(std::move(parts[i]));
                placed[i] = true;
            }
    // Unlisted entries keep their relative order at the end.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!placed[i]) ordered.push_back(std::move(parts[i]));
    return ordered;
}
