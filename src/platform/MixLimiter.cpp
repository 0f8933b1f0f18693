// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MixLimiter.h"

#include <algorithm>
#include <cmath>

MixLimiter::MixLimiter(int channels, int rate)
    : channels_(std::max(1, channels)),
      lookahead_(std::max<std::size_t>(2, std::size_t(std::lround(0.0015 * rate)))),
      releaseStep_(1 - std::exp(-1.0 / (0.08 * std::max(1, rate)))),
      delayed_(lookahead_ * std::size_t(channels_), 0.0),
      needed_(lookahead_, 1.0),
      held_(lookahead_, 1.0) {}

// The output's gain is the average of the last lookahead_ held gains, and each of those is at
// most the gain needed by every frame of the window before it; every window holds the frame
// leaving the delay now, so no frame goes out louder than the ceiling.
void MixLimiter::Process(std::int16_t* samples, std::size_t frames) {
    const std::size_t channels = std::size_t(channels_);
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * channels;
        double peak = 0;
        for (std::size_t c = 0; c < channels; ++c) peak = std::max(peak, std::abs(double(frame[c]) * kHeadroom));
        const double ceiling = kCeiling * 32768.0;
        needed_[at_] = peak > ceiling ? ceiling / peak : 1.0;
        const double windowNeed = *std::min_element(needed_.begin(), needed_.end());
        released_ = std::min(windowNeed, released_ + (1 - released_) * releaseStep_);
        held_[at_] = released_;
        double gain = 0;
        for (double g : held_) gain += g;
        gain /= double(lookahead_);

        const std::size_t next = (at_ + 1) % lookahead_;  // the oldest frame, leaving now
        for (std::size_t c = 0; c < channels; ++c) {
            const double out = delayed_[next * channels + c] * gain;
            delayed_[at_ * channels + c] = double(frame[c]) * kHeadroom;
            frame[c] = std::int16_t(std::lround(std::clamp(out, -32768.0, 32767.0)));
        }
        at_ = next;
    }
}
