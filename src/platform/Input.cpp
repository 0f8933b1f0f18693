// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Input.h"

void InputDevice::PhysicalDown(InputBit b) {
    // Only the first source going down reports the change; a second key for the same state just
    // raises the count from 1 to 2.
    if (++held_[std::size_t(b)] == 1 && OnHeldChange) OnHeldChange(b, true);
}

void InputDevice::PhysicalUp(InputBit b) {
    int& n = held_[std::size_t(b)];
    // An up with no matching down is ignored, so the count never goes below zero and no spurious
    // release is reported.
    if (n == 0) return;
    if (--n == 0 && OnHeldChange) OnHeldChange(b, false);
}

void InputDevice::ReleaseAllPhysical() {
    // Drops each count straight to zero and reports a release once for each state that was held.
    for (int i = 0; i < InputBitCount; ++i)
        if (held_[std::size_t(i)] > 0) {
            held_[std::size_t(i)] = 0;
            if (OnHeldChange) OnHeldChange(InputBit(i), false);
        }
}

void InputDevice::Poll() {
    InputStates next;
    for (int i = 0; i < InputBitCount; ++i) {
        const auto b = InputBit(i);
        if (!PhysicallyHeld(b)) {
            // A released state leaves the consumed set here, so the next press of it is seen
            // again.
            consumed_.Remove(b);
            continue;
        }
        if (!consumed_.Has(b)) next.Set(b);
    }
    states_ = next;
}

void InputDevice::Consume(InputBit b) {
    states_.Remove(b);
    // Only latched while held; consuming a state nothing holds just clears it for this tick.
    if (PhysicallyHeld(b)) consumed_.Set(b);
}

void TapLatch::Down(InputBit b) {
    ++unseen_[std::size_t(b)];
    input_.PhysicalDown(b);
}

void TapLatch::Up(InputBit b) {
    const auto i = std::size_t(b);
    // With no unseen press of this state, the release goes through at once; otherwise it waits for
    // Settle.
    if (unseen_[i] == 0) return input_.PhysicalUp(b);
    --unseen_[i];
    ++waiting_[i];
}

void TapLatch::Settle() {
    // Unseen counts are reset first: after this every press has been seen by a tick, so later
    // releases pass straight through.
    unseen_ = {};
    for (int i = 0; i < InputBitCount; ++i)
        for (; waiting_[std::size_t(i)] > 0; --waiting_[std::size_t(i)]) input_.PhysicalUp(InputBit(i));
}
