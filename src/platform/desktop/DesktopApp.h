// Everything the desktop game runs on, put together in the order the pieces need each other.
#pragma once

#include <memory>
#include <string>

#include "platform/Services.h"
#include "platform/desktop/Controllers.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/MailDialog.h"
#include "platform/desktop/QtServices.h"
#include "platform/desktop/SdlSound.h"

class TForm1;

// SDL for sound and controllers only: no window, and no signal handlers of its own, so
// Ctrl-C and SIGTERM still end the program.
void StartSdl();
void StopSdl();

class DesktopApp {
public:
    // `dataDir` holds the set files; `helpPage` is the shipped help.
    DesktopApp(std::string dataDir, QString helpPage);
    ~DesktopApp();

    DesktopWindow Window;
    TForm1& Game() { return *game_; }

private:
    QWidget* boxParent_ = nullptr;
    QtBoxes boxes_{boxParent_};
    SdlSound sound_;
    QtStore store_;
    QtShell shell_;
    CurlMail curl_;
    QtMail mail_{curl_};
    QtForms forms_{Window, boxParent_};
    Platform machine_;
    std::unique_ptr<TForm1> game_;
    std::unique_ptr<Controllers> controllers_;
};
