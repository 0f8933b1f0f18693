// SPDX-License-Identifier: GPL-3.0-or-later
// The sound synthesiser: every wave is made from the layers of its manifest entry (shapes
// gliding through frequency steps, or tunes of notes), each with its own envelope, vibrato
// and arpeggio, mixed and brought to one loudness.
#pragma once

#include <string>

#include "Manifest.h"
#include "platform/Waves.h"

constexpr int kToneRate = 22050;
// Every wave is scaled so that its loudest 50 ms have this RMS level (of full scale), unless
// that would take its peak above kPeakLevel.
constexpr double kTargetRms = 0.2, kPeakLevel = 0.9;

// 22050 Hz mono 16-bit; exactly LengthMs long (rounded up to whole samples); starts and ends
// at silence. The same source always gives the same samples.
WaveItem SynthesizeWave(const WaveSource& source);
