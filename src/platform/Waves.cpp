// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Waves.h"

#include <algorithm>

// Finds the wave a take name belongs to, picks a take per play with a private xorshift generator,
// and gives a wave's length in milliseconds from its whole frames.
std::string_view VariantOf(std::string_view name) {
    const std::size_t tilde = name.rfind('~');
    if (tilde == std::string_view::npos || tilde == 0 || tilde + 1 == name.size()) return {};
    for (char c : name.substr(tilde + 1))
        if (c < '0' || c > '9') return {};
    return name.substr(0, tilde);
}

WaveRef TakePicker::Pick(const WaveRef& wave) {
    if (!wave || wave->Variants.empty()) return wave;
    auto last = std::find_if(last_.begin(), last_.end(), [&](const auto& l) { return l.first == wave.get(); });
    // A new wave starts with takes as its last take, which no pick can equal, so its first pick is
    // never shifted.
    if (last == last_.end()) last = last_.insert(last_.end(), {wave.get(), wave->Variants.size() + 1});
    const std::size_t takes = wave->Variants.size() + 1;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    std::size_t take = state_ % takes;
    if (take == last->second) take = (take + 1) % takes;  // not the same twice running
    last->second = take;
    return take == 0 ? wave : wave->Variants[take - 1];
}

int WaveItem::LengthMs() const {
    const long long frameBytes = (long long)Channels * (BitsPerSample / 8);
    if (frameBytes <= 0 || SampleRate <= 0) return 0;
    // Whole frames, then truncated milliseconds: 44100 bytes of 16-bit mono at 22050 Hz is 22050
    // frames, so 1000 ms.
    return int((long long)Samples.size() / frameBytes * 1000 / SampleRate);
}
