// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/Controllers.h"

#include <SDL.h>

#include <filesystem>

namespace {

// Whether the pad presses the input SDL names `input`: a button, a stick direction past the
// dead zone, or a trigger past it.
bool Presses(std::string_view input, const std::set<int>& buttons, const std::array<int, 6>& axes, int deadZone) {
    // The name is copied because the SDL lookups take a null-terminated string.
    const std::string name(input);
    // The name is tried as a button first, so a name SDL knows as a button is never read as an
    // axis.
    if (const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
        b != SDL_CONTROLLER_BUTTON_INVALID)
        return buttons.count(b) > 0;
    // A trailing '-' or '+' picks the direction and is cut off before the axis lookup. A name with
    // no sign, such as a trigger, is tested as pushed positive.
    const char sign = name.empty() ? 0 : name.back();
    const std::string axisName = sign == '-' || sign == '+' ? name.substr(0, name.size() - 1) : name;
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(axisName.c_str());
    // This also guards the index into the six stored axes.
    if (axis == SDL_CONTROLLER_AXIS_INVALID || axis >= int(axes.size())) return false;
    const int value = axes[std::size_t(axis)];
    // Worked example: DeadZone is 1638, so "leftx-" is pressed at -2000 and not at -1000.
    return sign == '-' ? value < -deadZone : value > deadZone;
}

// The SDL name of an axis pushed to `value`, when it is pushed well out.
std::string AxisInput(int axis, int value) {
    // A learned input needs half the range, which is far beyond DeadZone. A stick resting a little
    // off centre therefore names nothing.
    constexpr int kWellOut = 32767 / 2;
    const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis));
    if (!name || (value > -kWellOut && value < kWellOut)) return {};
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Triggers get no sign, which matches Presses reading an unsigned name as pushed positive.
    return std::string(name) + (trigger ? "" : value < 0 ? "-" : "+");
}

}  // namespace

std::vector<std::string> Controllers::LoadMappings(const std::vector<std::string>& files) {
    std::vector<std::string> read;
    // Without the controller subsystem no file is read and the list comes back empty.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return read;
    for (const std::string& file : files) {
        std::error_code ec;
        // Missing paths and non-regular paths are skipped; ec keeps filesystem errors from
        // throwing.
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
    // For example, "/games/Data" gives "/games/gamecontrollerdb.txt", and then the file of the
    // same name in configDir.
    std::vector<std::string> files{(data.parent_path() / kName).string(),
                                   (fs::path(configDir) / kName).string()};
    // It comes last, so its mappings are applied after the others.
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
        // Every state the pad still holds is let go before it closes, so no action stays pressed
        // once the object is gone.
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
    // The pad's held states are released before its entry is erased; otherwise they would have no
    // owner left to release them.
    for (InputBit b : it->second.Held) taps_.Up(b);
    SDL_GameControllerClose(it->second.Controller);
    pads_.erase(it);
}

// Works out which states the pad presses now and tells the input device what changed.
void Controllers::Refresh(Pad& pad) {
    std::set<InputBit> now;
    // While not listening, `now` stays empty, so the difference below lets go of everything the
    // pad held.
    if (listening_) {
        const Bindings& bindings = bindings_ ? *bindings_ : defaults_;
        for (int a = 0; a < ActionCount; ++a)
            for (const std::string& input : bindings.PadOf(Action(a)))
                if (Presses(input, pad.Buttons, pad.Axes, DeadZone)) now.insert(ActionBit(Action(a)));
    }
    // Only changes reach taps_: Up for states no longer pressed and Down for new ones. Held then
    // becomes the new set.
    for (InputBit b : pad.Held)
        if (!now.count(b)) taps_.Up(b);
    for (InputBit b : now)
        if (!pad.Held.count(b)) taps_.Down(b);
    pad.Held = std::move(now);
}

void Controllers::SetBindings(const Bindings* bindings) {
    bindings_ = bindings;
    // A change of bindings can change what the pad presses without any new event, so each pad is
    // worked out again at once.
    for (auto& [id, pad] : pads_) Refresh(pad);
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
            // For ADDED, SDL gives a device index in `which`; for REMOVED it gives an instance id,
            // which matches how Open and Close take them.
            case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (auto it = pads_.find(e.cbutton.which); it != pads_.end()) {
                    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                        it->second.Buttons.insert(e.cbutton.button);
                        // Only a button going down is reported; a release updates state without
                        // telling.
                        if (OnInputMoved)
                            if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)))
                                OnInputMoved(name);
                    } else {
                        it->second.Buttons.erase(e.cbutton.button);
                    }
                    Refresh(it->second);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (auto it = pads_.find(e.caxis.which); it != pads_.end()) {
                    // Axes beyond the six stored are ignored.
                    if (e.caxis.axis >= it->second.Axes.size()) break;
                    int& value = it->second.Axes[e.caxis.axis];
                    // The old value is named before the new one is stored. OnInputMoved then fires
                    // only on entering the far range or flipping side: 20000 then 25000 both name
                    // "leftx+", so there is no second call.
                    const std::string before = AxisInput(e.caxis.axis, value);
                    value = e.caxis.value;
                    if (const std::string moved = AxisInput(e.caxis.axis, value); OnInputMoved && !moved.empty() && moved != before)
                        OnInputMoved(moved);
                    Refresh(it->second);
                }
                break;
            default: break;
        }
    }
}
