// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound outputs do to the waves the game plays: the limiter on the summed sound keeps
// the loudest moment under full scale and leaves one effect alone untouched; the takes of a
// wave are picked without the game's random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/MixLimiter.h"
#include "platform/Random.h"
#include "platform/SetFile.h"
#include "platform/SoundMeasure.h"

namespace {

constexpr int kRate = 44100, kChannels = 2;

// The waves as the desktop mixer adds them: at twice their rate, on both sides, each
// kHeadroom times quieter, summed with clamping to 16 bits.
std::vector<std::int16_t> Mix(const std::vector<std::string>& names) {
    WaveCollection set;
    EXPECT_TRUE(ReadSoundSet(std::string(GORBIN_DATA_DIR) + "/em.cm", set));
    std::vector<double> sum;
    for (const std::string& name : names) {
        const WaveRef w = set.Find(name);
        EXPECT_NE(w, nullptr) << name;
        if (!w) continue;
        const std::vector<double> s = WaveSamples(*w);
        sum.resize(std::max(sum.size(), s.size() * 2), 0.0);
        for (std::size_t i = 0; i < s.size() * 2; ++i)
            sum[i] += std::trunc(s[i / 2] * 32768.0 / MixLimiter::kHeadroom);
    }
    std::vector<std::int16_t> out;
    for (double v : sum)
        for (int c = 0; c < kChannels; ++c) out.push_back(std::int16_t(std::clamp(v, -32768.0, 32767.0)));
    return out;
}

std::vector<std::int16_t> Limited(std::vector<std::int16_t> mix, std::size_t& lag) {
    MixLimiter limiter(kChannels, kRate);
    lag = limiter.Lookahead();
    mix.resize(mix.size() + lag * kChannels, 0);  // let the last frames out
    for (std::size_t at = 0; at < mix.size(); at += 1024 * kChannels)  // in the mixer's blocks
        limiter.Process(mix.data() + at, std::min<std::size_t>(1024, (mix.size() - at) / kChannels));
    return mix;
}

int Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

}  // namespace

TEST(MixLimiter, TheLoudestGroupNeverGoesOverFullScale) {
    // a group of thirteen stones and more: every explosion at once, with a hit and a kill
    const std::vector<std::int16_t> mix =
        Mix({"explosion1", "explosion2", "explosion3", "explosion4", "hittama1", "deadtama1", "Boom"});
    ASSERT_GT(Peak(mix) * MixLimiter::kHeadroom, 32767) << "the mix would clip without the limiter";
    std::size_t lag = 0;
    const std::vector<std::int16_t> out = Limited(mix, lag);
    const int ceiling = int(MixLimiter::kCeiling * 32768.0) + 1;
    EXPECT_LE(Peak(out), ceiling);
    EXPECT_GT(Peak(out), ceiling * 0.89);  // turned down to the ceiling, not below it
}

TEST(MixLimiter, OneEffectAloneComesOutAsItWasMade) {
    for (const char* name : {"explosion1", "Lazer", "click2"}) {
        SCOPED_TRACE(name);
        const std::vector<std::int16_t> mix = Mix({name});
        std::size_t lag = 0;
        const std::vector<std::int16_t> out = Limited(mix, lag);
        int worst = 0;
        for (std::size_t i = 0; i < mix.size(); ++i)
            worst = std::max(worst, std::abs(out[i + lag * kChannels] - mix[i] * MixLimiter::kHeadroom));
        EXPECT_LE(worst, 0);
    }
}

TEST(SoundTakes, TheMostHeardWavesHaveTakesPickedApartFromTheGame) {
    WaveCollection set;
    ASSERT_TRUE(ReadSoundSet(std::string(GORBIN_DATA_DIR) + "/em.cm", set));
    for (const char* name : {"explosion1", "explosion2", "hittama1", "deadtama1"}) {
        SCOPED_TRACE(name);
        const WaveRef wave = set.Find(name);
        ASSERT_NE(wave, nullptr);
        ASSERT_EQ(wave->Variants.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(wave->Variants[i]->Name, std::string(name) + "~" + std::to_string(i + 2));

        // the game draws its numbers while the sound output picks takes: neither moves the other
        RandomGenerator game, untouched;
        game.Seed(7);
        untouched.Seed(7);
        TakePicker picker;
        std::set<const WaveItem*> heard;
        const WaveItem* previous = nullptr;
        for (int i = 0; i < 30; ++i) {
            const WaveRef take = picker.Pick(wave);
            EXPECT_NE(take.get(), previous) << "the same take twice running";
            previous = take.get();
            heard.insert(take.get());
            EXPECT_EQ(game.Random(1000), untouched.Random(1000));
        }
        EXPECT_EQ(heard.size(), 3u);
    }
    TakePicker picker;
    const WaveRef single = set.Find("Click");
    EXPECT_EQ(picker.Pick(single), single);
    EXPECT_EQ(picker.Pick(single), single);
}
