#include "Tones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFadeInSeconds = 0.003, kFadeOutSeconds = 0.020;
// Steps are separated by a short dip, so repeated notes are heard as separate notes
// without the click of a hard cut.
constexpr double kStepEdgeSeconds = 0.004;

// Deterministic noise source: the same wave always gives the same samples, and the seed
// differs per name so two noise bursts do not sound the same.
struct NoiseSource {
    std::uint32_t state;
    explicit NoiseSource(const std::string& name) : state(2166136261u) {
        for (unsigned char c : name) state = (state ^ c) * 16777619u;
        if (state == 0) state = 1;
    }
    double Next() {  // -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

double ShapeValue(const std::string& shape, double phase) {  // phase in [0, 1)
    if (shape == "sine") return std::sin(2 * kPi * phase);
    if (shape == "square") return phase < 0.5 ? 1.0 : -1.0;
    if (shape == "triangle") return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    return 2 * phase - 1;  // saw
}

double Loudness(const std::string& shape) {
    if (shape == "square") return 0.28;
    if (shape == "saw") return 0.32;
    if (shape == "noise") return 0.40;
    return 0.50;
}

}  // namespace

WaveItem SynthesizeWave(const WaveSource& source) {
    // Rounded up, so the stored length in whole milliseconds is the manifest's.
    const std::size_t frames = std::size_t((std::int64_t(source.LengthMs) * kToneRate + 999) / 1000);
    const std::size_t steps = std::max<std::size_t>(1, source.Steps.size());
    const double stepFrames = double(frames) / double(steps);
    const double fadeIn = kFadeInSeconds * kToneRate;
    const double fadeOut = std::min(kFadeOutSeconds * kToneRate, frames / 4.0);
    const double edge = std::min(kStepEdgeSeconds * kToneRate, stepFrames / 4.0);
    const double loudness = Loudness(source.Shape) * 32767.0;

    WaveItem wave;
    wave.Name = source.Name;
    wave.Channels = 1;
    wave.SampleRate = kToneRate;
    wave.BitsPerSample = 16;
    wave.Samples.resize(frames * 2);

    NoiseSource noise(source.Name);
    double phase = 0, held = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t s = std::min(steps - 1, std::size_t(double(i) / stepFrames));
        const double inStep = double(i) - double(s) * stepFrames;
        const double t = inStep / stepFrames;
        const WaveSource::Step step = source.Steps.empty() ? WaveSource::Step{440, 440} : source.Steps[s];
        const double hz = step.From + (step.To - step.From) * t;

        // Noise is held for one period of the step's frequency: higher steps hiss, lower rumble.
        const double before = phase;
        phase += hz / kToneRate;
        phase -= std::floor(phase);
        double v;
        if (source.Shape == "noise") {
            if (phase < before || i == 0) held = noise.Next();
            v = held;
        } else {
            v = ShapeValue(source.Shape, phase);
        }

        double gain = 1.0;
        gain = std::min(gain, double(i) / fadeIn);
        gain = std::min(gain, double(frames - 1 - i) / fadeOut);
        if (steps > 1) {
            if (s > 0) gain = std::min(gain, inStep / edge);
            if (s + 1 < steps) gain = std::min(gain, (stepFrames - inStep) / edge);
        }
        gain = std::clamp(gain, 0.0, 1.0);

        const auto sample = std::int16_t(std::lround(std::clamp(v * gain * loudness, -32767.0, 32767.0)));
        wave.Samples[i * 2] = std::uint8_t(std::uint16_t(sample) & 0xFF);
        wave.Samples[i * 2 + 1] = std::uint8_t(std::uint16_t(sample) >> 8);
    }
    return wave;
}
