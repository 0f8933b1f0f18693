// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/SoundMeasure.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEdgeMs = 4;        // dip between tone steps and the release of a note
constexpr double kReleaseMs = 10;    // every layer fades out over this at its end

// Deterministic noise source, seeded from the wave's name and the layer's place.
struct NoiseSource {
    std::uint32_t state;
    NoiseSource(const std::string& name, std::size_t layer) : state(2166136261u) {
        for (unsigned char c : name) state = (state ^ c) * 16777619u;
        state = (state ^ std::uint32_t(layer + 1)) * 16777619u;
        if (state == 0) state = 1;
    }
    double Next() {  // -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Smooths a jump of an oscillator at phase 0 over the sample either side of it, so a square or
// saw leaves out the harmonics above half the rate instead of folding them back as false tones.
double PolyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        const double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

// phase in [0, 1); step: the phase advanced per sample
double ShapeValue(const std::string& shape, double phase, double step, double duty) {
    if (shape == "sine") return std::sin(2 * kPi * phase);
    if (shape == "square") {
        double v = phase < duty ? 1.0 : -1.0;
        v += PolyBlep(phase, step);
        double fall = phase + 1 - duty;
        v -= PolyBlep(fall - std::floor(fall), step);
        return v - (2 * duty - 1);  // a narrow pulse has a mean of its own: take it out
    }
    if (shape == "triangle") return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    return 2 * phase - 1 - PolyBlep(phase, step);  // saw
}

// One stretch of sound inside a layer: a tone step or a note.
struct Segment {
    double Start, Length;    // seconds from the layer's start
    double From, To;         // Hz; 0 for a rest
    bool OwnEnvelope;        // notes start their envelope anew
};

std::vector<Segment> SegmentsOf(const WaveLayer& layer, double length) {
    std::vector<Segment> out;
    if (layer.What == WaveLayer::Kind::Tone) {
        const double each = length / double(layer.Steps.size());
        for (std::size_t i = 0; i < layer.Steps.size(); ++i)
            out.push_back({each * double(i), each, layer.Steps[i].From, layer.Steps[i].To, false});
    } else {
        double at = 0;
        for (const WaveLayer::Note& n : layer.Notes) {
            const double len = n.Beats * layer.BeatMs / 1000.0;
            if (at >= length) break;
            out.push_back({at, std::min(len, length - at), n.Hz, n.Hz, true});
            at += len;
        }
    }
    return out;
}

void AddLayer(const WaveSource& source, std::size_t index, std::vector<double>& mix) {
    const WaveLayer& layer = source.Layers[index];
    const double total = double(mix.size()) / kToneRate;
    const double start = layer.StartMs / 1000.0;
    if (start >= total) return;
    const double length = layer.ForMs > 0 ? std::min(layer.ForMs / 1000.0, total - start) : total - start;
    const std::vector<Segment> segments = SegmentsOf(layer, length);
    const double attack = layer.AttackMs / 1000.0, decay = layer.DecayMs / 1000.0;
    const double edge = kEdgeMs / 1000.0, release = kReleaseMs / 1000.0;

    NoiseSource noise(source.Name, index);
    double phase = 0, held = noise.Next();
    std::size_t s = 0;
    const std::size_t first = std::size_t(std::ceil(start * kToneRate));
    const std::size_t last = std::min(mix.size(), std::size_t(std::ceil((start + length) * kToneRate)));
    for (std::size_t i = first; i < last; ++i) {
        const double t = double(i) / kToneRate - start;  // time in the layer
        while (s + 1 < segments.size() && t >= segments[s + 1].Start) ++s;
        if (segments.empty()) break;
        const Segment& seg = segments[s];
        if (seg.From <= 0) continue;  // a rest
        const double inSeg = t - seg.Start;
        double hz = seg.From + (seg.To - seg.From) * std::clamp(inSeg / seg.Length, 0.0, 1.0);
        if (!layer.Arp.empty())
            hz *= std::pow(2.0, layer.Arp[std::size_t(t * 1000.0 / layer.ArpMs) % layer.Arp.size()] / 12.0);
        if (layer.VibratoHz > 0)
            hz *= std::pow(2.0, layer.VibratoCents / 1200.0 * std::sin(2 * kPi * layer.VibratoHz * t));

        const double before = phase;
        phase += hz / kToneRate;
        phase -= std::floor(phase);
        double v;
        if (layer.Shape == "noise") {
            // held for one period of the frequency: high steps hiss, low ones rumble
            if (phase < before) held = noise.Next();
            v = held;
        } else {
            v = ShapeValue(layer.Shape, phase, std::min(0.5, hz / kToneRate), layer.Duty);
        }

        // envelope: attack, optional decay, release at the end of the layer; notes (and the
        // steps of a tone) are separated by a short dip
        const double envTime = seg.OwnEnvelope ? inSeg : t;
        double gain = attack > 0 ? std::min(1.0, envTime / attack) : 1.0;
        if (decay > 0) gain *= std::exp(-3.0 * envTime / decay);
        gain *= std::clamp((length - t) / release, 0.0, 1.0);
        const double dip = std::min(edge, seg.Length / 4);
        if (segments.size() > 1 && dip > 0) {
            if (s > 0 || seg.OwnEnvelope) gain *= std::clamp(inSeg / dip, 0.0, 1.0);
            if (s + 1 < segments.size() || seg.OwnEnvelope) gain *= std::clamp((seg.Length - inSeg) / dip, 0.0, 1.0);
        }
        mix[i] += v * gain * layer.Level;
    }
}

}  // namespace

WaveItem SynthesizeWave(const WaveSource& source) {
    // Rounded up, so the stored length in whole milliseconds is the manifest's.
    const std::size_t frames = std::size_t((std::int64_t(source.LengthMs) * kToneRate + 999) / 1000);
    std::vector<double> mix(frames, 0.0);
    for (std::size_t i = 0; i < source.Layers.size(); ++i) AddLayer(source, i, mix);
    // A decaying low note leaves an offset behind; a high-pass far under hearing takes it out.
    const double keep = std::exp(-2 * kPi * 15.0 / kToneRate);
    double before = 0, passed = 0;
    for (double& v : mix) {
        passed = v - before + keep * passed;
        before = v;
        v = passed;
    }

    // One loudness, as a listener hears it (platform/SoundMeasure.h), moved by the wave's own
    // gain; the peak kept below kPeakLevel, so nothing clips.
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    double gain = 0;
    if (peak > 0) {
        const double loudness = MomentaryLoudness(mix, kToneRate);
        gain = std::min(std::pow(10.0, (kTargetLoudness + source.GainDb - loudness) / 20), kPeakLevel / peak);
    }

    // Start and end at silence whatever the layers do.
    const double fadeIn = 0.002 * kToneRate, fadeOut = std::min(0.008 * kToneRate, frames / 4.0);
    WaveItem wave;
    wave.Name = source.Name;
    wave.Channels = 1;
    wave.SampleRate = kToneRate;
    wave.BitsPerSample = 16;
    wave.Samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double g = gain;
        g *= std::clamp(double(i) / fadeIn, 0.0, 1.0);
        g *= std::clamp(double(frames - 1 - i) / fadeOut, 0.0, 1.0);
        const auto sample = std::int16_t(std::lround(std::clamp(mix[i] * g, -1.0, 1.0) * 32767.0));
        wave.Samples[i * 2] = std::uint8_t(std::uint16_t(sample) & 0xFF);
        wave.Samples[i * 2 + 1] = std::uint8_t(std::uint16_t(sample) >> 8);
    }
    return wave;
}
