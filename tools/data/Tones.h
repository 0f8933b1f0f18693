// Stand-in sounds: tones, chirps and noise bursts described in the sound manifests.
#pragma once

#include <string>

#include "Manifest.h"
#include "platform/Waves.h"

constexpr int kToneRate = 22050;

// 22050 Hz mono 16-bit; at least LengthMs long, with short fades so it starts and stops
// without a click.
WaveItem SynthesizeWave(const WaveSource& source);
