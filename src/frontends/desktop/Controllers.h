// SPDX-License-Identifier: GPL-3.0-or-later
// Game controllers through SDL2, with hot-plug. Each controller holds the input states its
// buttons and stick press, and gives them all up when it is unplugged.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Bindings.h"
#include "platform/Input.h"

struct _SDL_GameController;

class Controllers {
public:
    // Opens the controllers plugged in already.
    explicit Controllers(PhysicalInput& input);
    ~Controllers();

    // Dead zone of the left stick: 5 % of its range.
    static constexpr int DeadZone = 32767 / 20;

    // SDL knows the common controllers by itself; a gamecontrollerdb.txt adds more or corrects
    // them. The files that exist are read in order, a later mapping for the same controller
    // winning; returns those read. Controllers already plugged in that a file maps show up as
    // plugged in at the next Pump.
    static std::vector<std::string> LoadMappings(const std::vector<std::string>& files);
    // Where the game looks, weakest first: beside the data folder, in the player's config
    // folder (`configDir`), and the file SDL_GAMECONTROLLERCONFIG_FILE names.
    static std::vector<std::string> MappingFiles(const std::string& dataDir, const std::string& configDir);

    // Handles pending SDL events: plugging, unplugging, buttons and sticks. Called once a
    // tick, just before it: a button tapped since the last call stays held through that tick.
    void Pump();
    // While off (the window is inactive) controllers feed nothing and hold nothing.
    void SetListening(bool on);
    int Count() const { return int(pads_.size()); }
    // The inputs behind each action; the defaults until set. `bindings` must outlive this.
    void SetBindings(const Bindings* bindings);
    // Told of a button going down or a stick or trigger pushed well out, by its SDL name
    // ("a", "leftx-"), while set: how the Controls window learns a pad input.
    std::function<void(const std::string& input)> OnInputMoved;

private:
    struct Pad {
        _SDL_GameController* Controller = nullptr;
        std::set<InputBit> Held;
        std::array<int, 6> Axes{};  // by SDL_GameControllerAxis
        std::set<int> Buttons;
    };
    void Open(int deviceIndex);
    void Close(int instanceId);
    void Refresh(Pad& pad);

    TapLatch taps_;
    std::map<int, Pad> pads_;  // by SDL instance id
    bool listening_ = true;
    const Bindings* bindings_ = nullptr;
    Bindings defaults_ = Bindings::Defaults();
};
