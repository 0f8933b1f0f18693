// SPDX-License-Identifier: GPL-3.0-or-later
// The web build prints the dumps' numbers without to_chars; what it prints must be to_chars'
// text, or its runner's dumps would differ from the native one's.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/Json.h"

namespace {
std::string ToChars(double d) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, end);
}
}  // namespace

TEST(ShortestDoubleText, PrintsWhatToCharsPrints) {
    // Where fixed and exponent trade places, ties, the smallest and largest, and the dumps' own.
    const double cases[] = {0.0, -0.0, 1, -1, 7, 10, 100, 1000, 10000, 99999, 100000, 123456,
                            1e15, 1e16, 1e21, 1e22, 1e23, 1.5e300, 0.1, 0.5, 0.001, 0.0001,
                            0.00012, 1e-5, 1.25e-7, 5e-324, 2.2250738585072014e-308,
                            std::numeric_limits<double>::max(), 0.49999999999998224,
                            0.20021425336597076, 1.000002145767212, -3.75, 123.456, 9007199254740993.0,
                            4.35, 2.5e-5, 1234567.0, 12345678.9};
    for (double d : cases) EXPECT_EQ(ShortestDoubleText(d), ToChars(d)) << d;
}

TEST(ShortestDoubleText, PrintsWhatToCharsPrintsForAnyBitPattern) {
    std::mt19937_64 bits(19);
    int compared = 0;
    while (compared < 20000) {
        const std::uint64_t raw = bits();
        double d;
        std::memcpy(&d, &raw, sizeof d);
        if (!std::isfinite(d)) continue;
        // Every magnitude from the bit patterns, and numbers as a game has them.
        const double scaled = std::ldexp(double(raw % 2000001) - 1000000.0, int(raw % 41) - 30);
        ASSERT_EQ(ShortestDoubleText(d), ToChars(d)) << ToChars(d);
        ASSERT_EQ(ShortestDoubleText(scaled), ToChars(scaled)) << ToChars(scaled);
        ++compared;
    }
}
