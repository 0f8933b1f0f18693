// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TForm1.h"

#include <chrono>

#include "app/BuiltinFeatures.h"
#include "platform/SetFile.h"

TForm1::TForm1(Platform& platform)
    : Machine(platform), DXDraw1(platform.Window), DXSpriteEngine1(this),
      DXSound1(platform.Sound) {
    FormCreate();
}

// The sprites go first: their destructors still reach the game's state (EnemyCount).
TForm1::~TForm1() { DXSpriteEngine1.Clear(); }

TForm1& GameOf(const TSpriteEngine& engine) { return static_cast<TForm1&>(*engine.Owner()); }
TForm1& GameOf(const TSprite& sprite) { return GameOf(sprite.Engine()); }

void TForm1::FormCreate() {
    // The built-in pictures travel inside the executable; a build that cannot read its own
    // bytes is broken, so there is nothing to recover here.
    std::string error;
    if (!ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), FeatureList, &error))
        ShowMessage("Built-in pictures damaged: " + error, MsgKind::Error, {MsgButton::OK});
    DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
    DXDraw1.Initialize();
    DXSound1.Initialize();
    BuildMainMenu();
}

void TForm1::FormShow() {
    if (!FirstShow) return;
    const auto seed = Machine.RandomSeed
                          ? *Machine.RandomSeed
                          : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Rng.Seed(seed);
    StartUp();
    FirstShow = false;
}

void TForm1::StartUp() {
    DXTimer1.Enabled = false;
    LoadSettings();
    FrameExtraWidth = Machine.Window.OuterWidth() - Machine.Window.ClientWidth();
    FrameExtraHeight = Machine.Window.OuterHeight() - Machine.Window.ClientHeight();
    LogoDelay = LogoTicks = LogoShrink = 0;
    GameState = gsLogoIntro;
    LoadPictureSet("Tessel");
    LoadSoundSet("Ts");
    LoadHallOfFame();
    DXDraw1.SetSurfaceSize(256, 256);
    // The logo zooms over the whole window whatever the settings say; its end applies them.
    DXDraw1.Options = doAllowReboot | doWaitVBlank | doStretch | doHardware | doSelectDriver;
    if (FullScreen) DXDraw1.Options |= doFullScreen;
    DXDraw1.Initialize();
    DXTimer1.Enabled = true;
}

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
    stopped.KeepStopped();
    SaveSettings();
    SaveHallOfFame();
    DXSpriteEngine1.Clear();
    DXDraw1.Finalize();
    Machine.Window.RequestClose();
}

MsgButton TForm1::ShowMessage(const std::string& text, MsgKind kind,
                              const std::vector<MsgButton>& buttons) {
    return Machine.Boxes.Show(text, kind, buttons);
}

void TForm1::PlayWave(const std::string& name, bool wait) {
    if (WaveRef wave = DXWaveList1.Find(name)) DXSound1.Play(wave, wait);
}

void TForm1::PlayWaveAt(int position, bool wait) {
    if (WaveRef wave = DXWaveList1.Item(position)) DXSound1.Play(wave, wait);
}

namespace {
Json Grid(const std::int32_t (&grid)[17][17]) {
    Json::Array columns;
    for (const auto& column : grid) columns.push_back(Json::ArrayOf(column));
    return columns;
}
}  // namespace

Json::Object TForm1::DumpGlobals() const {
    return {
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
        {"StoneGrid", Grid(StoneGrid)},
        {"WorkGrid", Grid(WorkGrid)},
        {"MapToTop", MapToTop},
        {"MapSlide", MapSlide},
        {"MapRefresh", MapRefresh},
        {"LevelNo", LevelNo},
        {"TimeLimit", TimeLimit},
        {"PowerSetting", PowerSetting},
        {"PictureSetNo", PictureSetNo},
        {"StoneKinds", Json::ArrayOf(StoneKinds)},
        {"StoneKindCount", StoneKindCount},
        {"PowerOdds", PowerOdds},
        {"ArcX", Json::ArrayOf(ArcX)},
        {"ArcY", Json::ArrayOf(ArcY)},
        {"TimeLeft", TimeLeft},
        {"ClockTicks", ClockTicks},
        {"FreezeTime", FreezeTime},
        {"Hurry", Hurry},
        {"GameOverPending", GameOverPending},
        {"EnemyCount", EnemyCount},
        {"PlayerX", PlayerX},
        {"PlayerY", PlayerY},
        {"PlayerPose", PlayerPose},
        {"Aiming", Aiming},
        {"AimStraight", AimStraight},
        {"ShieldTime", ShieldTime},
        {"AutoFire", AutoFire},
        {"AutoFireTick", AutoFireTick},
        {"PlayerReset", PlayerReset},
        {"Cheer", Cheer},
        {"CheerTime", CheerTime},
        {"HopPos", HopPos},
        {"AimIndex", AimIndex},
        {"ArcLift", ArcLift},
        {"AimShown", AimShown},
        {"NextStone", NextStone},
        {"GroupCount", GroupCount},
        {"PowerHits", PowerHits},
        {"Score", Score},
        {"ScoreDigits", Json::ArrayOf(ScoreDigits)},
        {"LevelCode", LevelCode},
        {"TallyDelay", TallyDelay},
        {"StagePassword", StagePassword},
        {"FadeLevel", FadeLevel},
        {"StretchSurface", StretchSurface},
        {"WaitVBlank", WaitVBlank},
        {"SoundOn", SoundOn},
        {"LogoDelay", int(LogoDelay)},
        {"LogoTicks", int(LogoTicks)},
        {"LogoShrink", int(LogoShrink)},
        {"ZoomStep", ZoomStep},
        {"ScreenTicks", ScreenTicks},
        {"SavedCode", SavedCode},
        {"HallScores", Json::ArrayOf(HallScores)},
        {"HallNames", Json::ArrayOf(HallNames)},
        {"FireworkStyle", FireworkStyle},
        {"FireworkCentre", Json::ArrayOf(FireworkCentre)},
        {"RunCount", RunCount},
        {"Paused", Paused},
        {"BurstDelay", BurstDelay},
    };
}
