// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"

// PCG32 (XSH RR): small, fast and statistically sound.
void RandomGenerator::Seed(std::uint64_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
}

std::uint32_t RandomGenerator::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = std::uint32_t(old >> 59u);
    // Masking with 31 keeps the left shift under 32 when rot is 0, where a shift by 32 would be
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Random(int n) {
    if (n <= 0) return 0;
    // Keeps the high half of the 64-bit product: Next() = 0x80000000 with n = 10 gives 5.
    return int((std::uint64_t(Next()) * std::uint32_t(n)) >> 32);
}
