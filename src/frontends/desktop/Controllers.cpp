// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/Controllers.h"

#include <SDL.h>

#include <filesystem>

namespace {

struct ButtonBinding {
    SDL_GameControllerButton Button;
    InputBit Bit;
};

constexpr ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, InputBit::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputBit::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputBit::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputBit::Right},
    {SDL_CONTROLLER_BUTTON_A, InputBit::Button1},      // south face button
    {SDL_CONTROLLER_BUTTON_B, InputBit::Button2},      // east face button
    {SDL_CONTROLLER_BUTTON_START, InputBit::Button9},
};

}  // namespace

std::vector<std::string> Controllers::LoadMappings(const std::vector<std::string>& files) {
    std::vector<std::string> read;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return read;
    for (const std::string& file : files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (SDL_GameControllerAddMappingsFromFile(file.c_str()) >= 0) read.push_back(file);
        else SDL_ClearError();  // a damaged file leaves the mappings SDL had
    }
    return read;
}

std::vector<std::string> Controllers::MappingFiles(const std::string& dataDir, const std::string& configDir) {
    namespace fs = std::filesystem;
    constexpr const char* kName = "gamecontrollerdb.txt";
    fs::path data(dataDir);
    if (!data.has_filename()) data = data.parent_path();  // "Data/" is "Data"
    std::vector<std::string> files{(data.parent_path() / kName).string(),
                                   (fs::path(configDir) / kName).string()};
    if (const char* named = SDL_getenv("SDL_GAMECONTROLLERCONFIG_FILE"); named && *named) files.push_back(named);
    return files;
}

Controllers::Controllers(PhysicalInput& input) : taps_(input) {
    // SDL announced the pads present at its start before our mapping files were read; one
    // that only a file maps is found here.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

Controllers::~Controllers() {
    for (auto& [id, pad] : pads_) {
        for (InputBit b : pad.Held) taps_.Up(b);
        SDL_GameControllerClose(pad.Controller);
    }
    taps_.Settle();
}

void Controllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(id)) {
        SDL_GameControllerClose(controller);  // already open (SDL reopens the same device)
        return;
    }
    pads_[id].Controller = controller;
}

void Controllers::Close(int instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    for (InputBit b : it->second.Held) taps_.Up(b);
    SDL_GameControllerClose(it->second.Controller);
    pads_.erase(it);
}

// Works out which states the pad presses now and tells the input device what changed.
void Controllers::Refresh(Pad& pad) {
    std::set<InputBit> now;
    if (listening_) {
        for (const ButtonBinding& b : kButtons)
            if (pad.Buttons.count(b.Button)) now.insert(b.Bit);
        if (pad.StickX < -DeadZone) now.insert(InputBit::Left);
        if (pad.StickX > DeadZone) now.insert(InputBit::Right);
        if (pad.StickY < -DeadZone) now.insert(InputBit::Up);
        if (pad.StickY > DeadZone) now.insert(InputBit::Down);
    }
    for (InputBit b : pad.Held)
        if (!now.count(b)) taps_.Up(b);
    for (InputBit b : now)
        if (!pad.Held.count(b)) taps_.Down(b);
    pad.Held = std::move(now);
}

void Controllers::SetListening(bool on) {
    listening_ = on;
    for (auto& [id, pad] : pads_) Refresh(pad);
    if (!on) taps_.Settle();  // nothing stays held behind a window in the background
}

void Controllers::Pump() {
    taps_.Settle();  // the tick after the last call has seen its taps
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (auto it = pads_.find(e.cbutton.which); it != pads_.end()) {
                    if (e.type == SDL_CONTROLLERBUTTONDOWN) it->second.Buttons.insert(e.cbutton.button);
                    else it->second.Buttons.erase(e.cbutton.button);
                    Refresh(it->second);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (auto it = pads_.find(e.caxis.which); it != pads_.end()) {
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.StickX = e.caxis.value;
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.StickY = e.caxis.value;
                    Refresh(it->second);
                }
                break;
            default: break;
        }
    }
}
