// Game controllers through SDL2, with hot-plug. Each controller holds the input states its
// buttons and stick press, and gives them all up when it is unplugged.
#pragma once

#include <map>
#include <set>

#include "platform/Input.h"

struct _SDL_GameController;

class Controllers {
public:
    explicit Controllers(InputDevice& input) : input_(input) {}
    ~Controllers();

    // Dead zone of the left stick: 5 % of its range.
    static constexpr int DeadZone = 32767 / 20;

    // Handles pending SDL events: plugging, unplugging, buttons and sticks.
    void Pump();
    // While off (the window is inactive) controllers feed nothing and hold nothing.
    void SetListening(bool on);
    int Count() const { return int(pads_.size()); }

private:
    struct Pad {
        _SDL_GameController* Controller = nullptr;
        std::set<InputBit> Held;
        int StickX = 0, StickY = 0;
        std::set<int> Buttons;
    };
    void Open(int deviceIndex);
    void Close(int instanceId);
    void Refresh(Pad& pad);

    InputDevice& input_;
    std::map<int, Pad> pads_;  // by SDL instance id
    bool listening_ = true;
};
