// SPDX-License-Identifier: GPL-3.0-or-later
// A look-ahead limiter for the summed sound: voices are mixed kHeadroom times quieter than they
// are stored, so a burst of them never clips while being added up; the limiter gives that level
// back and turns down only the moments that would go over kCeiling, smoothly and a moment
// ahead, so one effect alone comes out exactly as it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MixLimiter {
public:
    static constexpr int kHeadroom = 4;         // 12 dB
    static constexpr double kCeiling = 0.944;   // -0.5 dBFS

    MixLimiter(int channels, int rate);
    // Interleaved 16-bit frames, in place; the output lags the input by Lookahead() frames.
    void Process(std::int16_t* samples, std::size_t frames);
    std::size_t Lookahead() const { return lookahead_ - 1; }
    int Channels() const { return channels_; }

private:
    int channels_;
    std::size_t lookahead_;
    double releaseStep_;           // share of the way back to full gain per frame
    std::vector<double> delayed_;  // the last lookahead_ frames, already made up
    std::vector<double> needed_;   // per frame: the gain that keeps it under the ceiling
    std::vector<double> held_;     // per frame: the gain after release, averaged into the output
    std::size_t at_ = 0;
    double released_ = 1;
};
