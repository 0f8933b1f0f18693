// SPDX-License-Identifier: GPL-3.0-or-later
// The input state set: four directions and a few buttons fed by keyboard and controller.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

enum class InputBit : std::uint8_t { Up, Down, Left, Right, Button1, Button2, Button9 };
constexpr int InputBitCount = 7;

class InputStates {
public:
    bool Has(InputBit b) const { return (bits_ >> int(b)) & 1u; }
    void Set(InputBit b) { bits_ |= 1u << int(b); }
    void Remove(InputBit b) { bits_ &= ~(1u << int(b)); }
    bool Empty() const { return bits_ == 0; }
    std::uint32_t Bits() const { return bits_; }
    bool operator==(const InputStates&) const = default;

private:
    std::uint32_t bits_ = 0;
};

// Where a front end's keys and controller buttons say what they hold down: the input device
// itself, or whatever passes it on.
class PhysicalInput {
public:
    virtual void PhysicalDown(InputBit b) = 0;
    virtual void PhysicalUp(InputBit b) = 0;

protected:
    ~PhysicalInput() = default;
};

class InputDevice final : public PhysicalInput {
public:
    // Physical side, fed by the front end: one call per key or controller button going down
    // or up. Several keys feed one state, so each state counts its held sources.
    void PhysicalDown(InputBit b) override;
    void PhysicalUp(InputBit b) override;
    void ReleaseAllPhysical();
    bool PhysicallyHeld(InputBit b) const { return held_[std::size_t(b)] > 0; }
    // Told whenever a state goes from held by nothing to held by something, or back; a
    // recording of these is all the game can tell of the keys and pads behind them.
    std::function<void(InputBit, bool held)> OnHeldChange;

    // Refreshes the states from what is held; a consumed button stays out until released.
    void Poll();
    const InputStates& States() const { return states_; }
    // Empties the states: a held key is seen again at the next poll.
    void ClearStates() { states_ = {}; }
    // Removes one button and keeps it out until its key is released and pressed again.
    void Consume(InputBit b);

private:
    std::array<int, InputBitCount> held_{};
    InputStates states_;
    InputStates consumed_;
};

// A front end's guard against lost taps. A state is read only when the game polls, once a
// tick; a key pressed and let go between two polls would never be seen. Through the latch a
// press no tick has seen yet is let go only at the next Settle, which the front end calls
// once a tick has run, so that tick's poll sees the key held.
class TapLatch {
public:
    explicit TapLatch(PhysicalInput& input) : input_(input) {}

    void Down(InputBit b);
    void Up(InputBit b);
    // A tick has run (or the source stops feeding): lets go of the taps that waited for it.
    void Settle();

private:
    PhysicalInput& input_;
    std::array<int, InputBitCount> unseen_{};   // presses since the last Settle
    std::array<int, InputBitCount> waiting_{};  // releases held back until the next Settle
};
