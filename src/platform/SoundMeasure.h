// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of a sound measured without listening: its peak, its loudness as a listener hears a
// short effect (K-weighted, over 400 ms windows), its DC offset and how much of it lies off the
// harmonics of its main tone (where a naive oscillator's aliases fall).
#pragma once

#include <vector>

#include "platform/Waves.h"

// The wave's first channel as -1 .. 1 (16-bit and 8-bit PCM).
std::vector<double> WaveSamples(const WaveItem& wave);

// The samples through the K-weighting filter (a high shelf of about +4 dB above 1.5 kHz and a
// high-pass at 38 Hz), designed for `rate`.
std::vector<double> KWeighted(const std::vector<double>& samples, int rate);

// The loudest 400 ms window of the K-weighted samples, in LUFS. Windows are always whole: the
// sound is taken to be silent before and after, so a sound shorter than a window counts as
// that short, not as loud as its loudest moment. -120 for silence.
double MomentaryLoudness(const std::vector<double>& samples, int rate);

struct SoundFigures {
    double PeakDb = -120;       // dBFS
    double LoudnessLufs = -120; // MomentaryLoudness
    double DcPercent = 0;       // mean of the samples, percent of full scale
    // Energy off the harmonics of each 46 ms frame's strongest partial, relative to the energy on
    // them; NaN when no frame has a partial above 130 Hz to measure against.
    double OffHarmonicDb = 0;
};
SoundFigures MeasureSound(const std::vector<double>& samples, int rate);
