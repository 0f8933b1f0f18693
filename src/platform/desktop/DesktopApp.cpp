/*
 * Starts and stops SDL and builds the desktop app: services bundled into one platform, the game on
 * it, and controllers that feed the game's input, all handed to the window.
 */
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>

#include "app/TForm1.h"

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
    game_ = std::make_unique<TForm1>(machine_);
    controllers_ = std::make_unique<Controllers>(game_->DXInput1);
    Window.Attach(*game_, controllers_.get());
}

// Controllers hold the game's input device, so they go before the game.
DesktopApp::~DesktopApp() {
    controllers_.reset();
    game_.reset();
}
