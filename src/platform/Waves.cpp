// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Waves.h"

int WaveItem::LengthMs() const {
    const long long frameBytes = (long long)Channels * (BitsPerSample / 8);
    if (frameBytes <= 0 || SampleRate <= 0) return 0;
    return int((long long)Samples.size() / frameBytes * 1000 / SampleRate);
}
