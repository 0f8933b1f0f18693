#include "platform/Input.h"

void InputDevice::PhysicalDown(InputBit b) { ++held_[std::size_t(b)]; }

void InputDevice::PhysicalUp(InputBit b) {
    int& n = held_[std::size_t(b)];
    if (n > 0) --n;
}

void InputDevice::ReleaseAllPhysical() { held_.fill(0); }

void InputDevice::Poll() {
    InputStates next;
    for (int i = 0; i < InputBitCount; ++i) {
        const auto b = InputBit(i);
        if (!PhysicallyHeld(b)) {
            consumed_.Remove(b);
            continue;
        }
        if (!consumed_.Has(b)) next.Set(b);
    }
    states_ = next;
}

void InputDevice::Consume(InputBit b) {
    states_.Remove(b);
    if (PhysicallyHeld(b)) consumed_.Set(b);
}
