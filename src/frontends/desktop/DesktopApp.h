// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the desktop game runs on, put together in the order the pieces need each other.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "platform/Services.h"
#include "frontends/desktop/Controllers.h"
#include "frontends/desktop/DesktopWindow.h"
#include "frontends/desktop/MailDialog.h"
#include "frontends/desktop/QtServices.h"
#include "frontends/desktop/Recorder.h"
#include "frontends/desktop/SdlSound.h"

class GameDoor;
class TForm1;

// SDL for sound and controllers only: no window, and no signal handlers of its own, so
// Ctrl-C and SIGTERM still end the program.
void StartSdl();
void StopSdl();

// gorbin --levels DIR with a folder that does not pack: the error box naming the file, line and
// reason (LoadLevelPack's `error`), before the program ends without starting the game.
void ShowLevelPackRefused(const std::string& error);

class DesktopApp {
public:
    // `dataDir` holds the set files; `helpPage` is the shipped help.
    DesktopApp(std::string dataDir, QString helpPage);
    ~DesktopApp();

    DesktopWindow Window;
    // The window and the controllers drive the game only through this.
    GameDoor& Door() { return *door_; }
    // The game itself, for tests and benchmarks that set up its rules directly.
    TForm1& Game() { return *game_; }
    Controllers& Pads() { return *controllers_; }

    // Records the run into `file` as a headless script (gorbin --record); call before the
    // window is first shown. False with a reason when the file cannot be written.
    bool Record(const std::string& file, std::string& error);
    // Writes out what the recording holds so far; the file is complete once the window closed.
    void FlushRecording();
    // gorbin --start N: once started up, a game at level `level` of the levels played. A level
    // they lack is told on standard error and in a box, and the window closes; call before the
    // window is first shown.
    void StartAtLevel(int level);
    // Why --start was refused; empty when it was not.
    std::string StartRefused;

private:
    QWidget* boxParent_ = nullptr;
    QtBoxes qtBoxes_{boxParent_};
    RecordedBoxes boxes_{qtBoxes_};
    SdlSound sound_;
    QtStore qtStore_;
    RecordedStore store_{qtStore_};
    QtShell shell_;
    CurlMail curl_;
    QtMail mail_{curl_};
    QtForms forms_{Window, boxParent_};
    Platform machine_;
    std::unique_ptr<TForm1> game_;
    std::unique_ptr<GameDoor> door_;
    std::unique_ptr<Controllers> controllers_;
    std::ofstream recordFile_;
    std::unique_ptr<ReplayRecorder> recorder_;
};
