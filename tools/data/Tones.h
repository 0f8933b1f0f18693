// SPDX-License-Identifier: GPL-3.0-or-later
// The sound synthesiser: every wave is made from the layers of its manifest entry (shapes
// gliding through frequency steps, or tunes of notes), each with its own envelope, vibrato
// and arpeggio, mixed and brought to one loudness.
#pragma once

#include <string>

#include "Manifest.h"
#include "platform/Waves.h"

constexpr int kToneRate = 22050;
// Every wave is scaled so that its loudest 400 ms, K-weighted, reach this loudness (LUFS) moved by
// the wave's own gain, unless that would take its peak above kPeakLevel (-1 dBFS).
constexpr double kTargetLoudness = -16, kPeakLevel = 0.89;

// 22050 Hz mono 16-bit; exactly LengthMs long (rounded up to whole samples); starts and ends
// at silence. The same source always gives the same samples.
WaveItem SynthesizeWave(const WaveSource& source);
