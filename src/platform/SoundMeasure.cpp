// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SoundMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Converts a power ratio to decibels, floored at -120 for power at or below 1e-12, so silence
// gives a number instead of minus infinity.
double Db(double power) { return power > 1e-12 ? 10 * std::log10(power) : -120; }

// A biquad run over the whole signal (direct form I).
void Biquad(std::vector<double>& x, double b0, double b1, double b2, double a1, double a2) {
    // The filter memory starts at zero, so the signal counts as silent before its first sample; a0
    // is taken as 1.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// An in-place radix-2 transform that assumes n is a power of two (1024 here).
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // This pass moves each element to its bit-reversed index: with n = 8, index 1 (001) swaps with
    // 4 (100).
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        // The negative angle makes this the forward transform.
        const std::complex<double> step = std::polar(1.0, -2 * kPi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Energy off and on the harmonics of each frame's strongest partial, summed over the frames.
double OffHarmonicDb(const std::vector<double>& s, int rate) {
    constexpr std::size_t kFrame = 1024, kHop = 512;
    const double binHz = double(rate) / kFrame;
    double off = 0, on = 0;
    std::vector<std::complex<double>> a(kFrame);
    std::vector<double> power(kFrame / 2);
    // Frames of 1024 samples every 512. The condition lets the last frame run up to 512 samples
    // past the end, zero-filled, so 600 samples give one frame. An empty signal gives no frames
    // and a NaN result.
    for (std::size_t start = 0; start + kFrame <= s.size() + kHop; start += kHop) {
        for (std::size_t i = 0; i < kFrame; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / kFrame);
            a[i] = start + i < s.size() ? s[start + i] * hann : 0.0;
        }
        Fft(a);
        // Bins 0 to 2 are never picked as the strongest, and power[0] is never filled or read.
        std::size_t strongest = 2;
        for (std::size_t k = 1; k < kFrame / 2; ++k) {
            power[k] = std::norm(a[k]);
            if (k > 2 && power[k] > power[strongest]) strongest = k;
        }
        if (power[strongest] < 1e-6) continue;  // silence
        // the partial's frequency between bins, from the parabola through its neighbours
        const double l = std::log(power[strongest - 1] + 1e-30), c = std::log(power[strongest] + 1e-30),
                     r = strongest + 1 < kFrame / 2 ? std::log(power[strongest + 1] + 1e-30) : l;
        // The vertex of the parabola through the log powers, clamped to half a bin either side;
        // the min keeps the denominator negative and nonzero.
        const double between = std::clamp(0.5 * (l - r) / std::min(l - 2 * c + r, -1e-9), -0.5, 0.5);
        const double f0 = (double(strongest) + between) * binHz;
        // At 44100 Hz a bin is about 43 Hz, so frames whose strongest partial lies under about 258
        // Hz are skipped.
        if (f0 < 6 * binHz) continue;  // harmonics too close to tell apart from what lies between
        for (std::size_t k = 2; k < kFrame / 2; ++k) {
            // h is the nearest harmonic number, at least 1. At 44100 Hz with f0 = 440, bin 20 (861
            // Hz) has h = 2 and misses 880 Hz by 19 Hz. That is within 108 + 26 Hz, so it counts
            // as on.
            const double hz = double(k) * binHz, h = std::max(1.0, std::round(hz / f0));
            // a Hann window's main lobe is 2 bins wide; glides and vibrato widen a harmonic
            const bool harmonic = std::abs(hz - h * f0) <= 2.5 * binHz + 0.03 * h * f0;
            (harmonic ? on : off) += power[k];
        }
    }
    // Off over on in decibels, so lower means cleaner; NaN when no frame had a usable partial.
    return on > 0 ? Db(off / on) : std::nan("");
}

}  // namespace

std::vector<double> WaveSamples(const WaveItem& wave) {
    std::vector<double> out;
    // Only the first channel of each frame is read.
    const std::size_t frameBytes = std::size_t(wave.Channels) * std::size_t(wave.BitsPerSample / 8);
    if (frameBytes == 0) return out;
    for (std::size_t at = 0; at + frameBytes <= wave.Samples.size(); at += frameBytes) {
        // 8-bit samples are unsigned with 128 as silence, so 0 gives -1.0. 16-bit samples are
        // signed little-endian, so 0x8000 gives -1.0.
        if (wave.BitsPerSample == 8)
            out.push_back((double(wave.Samples[at]) - 128) / 128.0);
        else
            out.push_back(std::int16_t(wave.Samples[at] | (wave.Samples[at + 1] << 8)) / 32768.0);
    }
    return out;
}

std::vector<double> KWeighted(const std::vector<double>& samples, int rate) {
    std::vector<double> x = samples;
    {  // high shelf
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        // k comes from tan, so the digital filter matches the analogue shape at f0 for this sample
        // rate.
        const double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, gainDb / 20),
                     vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
        Biquad(x, (vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0);
    }
    {  // high-pass
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(kPi * f0 / rate), a0 = 1 + k / q + k * k;
        Biquad(x, 1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0);
    }
    return x;
}

double MomentaryLoudness(const std::vector<double>& samples, int rate) {
    const std::vector<double> k = KWeighted(samples, rate);
    // The window is 0.4 s of samples, 17640 at 44100 Hz.
    const std::size_t window = std::size_t(std::lround(0.4 * rate));
    // the window slides from wholly before the sound to wholly after it
    double sum = 0, loudest = 0;
    // Runs size + window steps so partial windows at both ends are included. The sum is always
    // divided by the full window, so a sound shorter than 0.4 s is treated as if padded with
    // silence.
    for (std::size_t i = 0; i < k.size() + window; ++i) {
        if (i < k.size()) sum += k[i] * k[i];
        if (i >= window && i - window < k.size()) sum -= k[i - window] * k[i - window];
        loudest = std::max(loudest, sum);
    }
    const double meanSquare = loudest / double(window);
    // Floored at -120 for silence, as Db is.
    return meanSquare > 1e-12 ? -0.691 + 10 * std::log10(meanSquare) : -120;
}

SoundFigures MeasureSound(const std::vector<double>& samples, int rate) {
    SoundFigures f;
    // Empty input returns the default figures unchanged.
    if (samples.empty()) return f;
    double peak = 0, sum = 0;
    for (double v : samples) {
        peak = std::max(peak, std::abs(v));
        sum += v;
    }
    // The peak is taken relative to a full scale of 1.0, so a peak of 0.5 gives about -6 dB.
    f.PeakDb = peak > 0 ? 20 * std::log10(peak) : -120;
    f.LoudnessLufs = MomentaryLoudness(samples, rate);
    // The mean sample value as a percentage of full scale; it is positive when the signal sits
    // above zero.
    f.DcPercent = 100 * sum / double(samples.size());
    f.OffHarmonicDb = OffHarmonicDb(samples, rate);
    return f;
}
