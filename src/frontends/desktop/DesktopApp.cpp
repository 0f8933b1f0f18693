// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/DesktopApp.h"

#include <QFile>
#include <QStandardPaths>
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "data/LevelSource.h"

void StartSdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a controller subsystem the game still runs on the keyboard.
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) SDL_ClearError();
}

void StopSdl() { SDL_Quit(); }

DesktopApp::DesktopApp(std::string dataDir, QString helpPage)
    : shell_(std::move(helpPage)),
      machine_{Window, boxes_, sound_, store_, shell_, std::move(dataDir), std::nullopt, mail_, forms_} {
    boxParent_ = &Window;
    // Each of these needs the one before it: the game needs machine_, the door needs the game, and
    // the controllers need the door.
    game_ = std::make_unique<TForm1>(machine_);
    door_ = std::make_unique<GameDoor>(*game_);
    const QString configDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zephsoft");
    // Mappings are read before Controllers is built, so its constructor already finds pads that
    // only a file maps.
    Controllers::LoadMappings(Controllers::MappingFiles(machine_.DataDir, QFile::encodeName(configDir).toStdString()));
    controllers_ = std::make_unique<Controllers>(*door_);
    // The pointer points into door_, which is why the destructor resets controllers_ before door_.
    controllers_->SetBindings(&door_->Controls());
    forms_.Pads = controllers_.get();
    Window.Attach(*door_, controllers_.get(), &qtStore_);
    // The recording is whole once the window has closed.
    Window.OnClosed = [this] { FlushRecording(); };
}

DesktopApp::~DesktopApp() {
    // Callbacks and the recorder link are cut first. The controllers, which release their held
    // inputs into the door, go before the recording is flushed and the door and game are
    // destroyed.
    Window.OnClosed = nullptr;
    door_->SetWatcher(nullptr);
    forms_.Pads = nullptr;
    controllers_.reset();
    FlushRecording();
    door_.reset();
    game_.reset();
}

bool DesktopApp::Record(const std::string& file, std::string& error) {
    // An existing file is overwritten.
    recordFile_.open(file, std::ios::binary | std::ios::trunc);
    if (!recordFile_) {
        error = "cannot write " + file;
        return false;
    }
    // The desktop picks the seed, so that the recording can name it.
    const auto seed = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    machine_.RandomSeed = seed;
    recorder_ = std::make_unique<ReplayRecorder>(recordFile_, seed, game_->Pack.Dir);
    // One recorder is shared by the boxes, the store and the forms.
    boxes_.Recorder = store_.Recorder = forms_.Recorder = recorder_.get();
    door_->SetWatcher(recorder_.get());
    return true;
}

void DesktopApp::FlushRecording() {
    if (recorder_) recorder_->Finish();
}

void DesktopApp::StartAtLevel(int level) {
    Window.OnStartedUp = [this, level] {
        if (door_->Closed()) return;  // start-up failed, and said why
        // Example: with LastLevel 20, --start 25 is refused with "the levels played run from 1 to
        // 20".
        if (level >= 1 && level <= door_->LastLevel()) {
            door_->StartLevel(level);
            return;
        }
        StartRefused = "--start " + std::to_string(level) + ": the levels played run from 1 to " +
                       std::to_string(door_->LastLevel());
        std::fprintf(stderr, "gorbin: %s\n", StartRefused.c_str());
        qtBoxes_.Show(StartRefused, MsgKind::Error, {MsgButton::OK});
        // The close is queued, so this handler returns before the window closes.
        Window.RequestClose();
    };
}

void ShowLevelPackRefused(const std::string& error) {
    // There is no parent, so the box stands alone; no game window exists at this point.
    QWidget* parent = nullptr;
    QtBoxes(parent).Show(LevelPackRefused(error), MsgKind::Error, {MsgButton::OK});
}
