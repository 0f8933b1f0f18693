// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one random generator: seeded once, repeatable for a given seed.
#pragma once

#include <cstdint>

class RandomGenerator {
public:
    void Seed(std::uint64_t seed);
    // A uniform integer from 0 to n - 1; 0 when n is 0 or negative.
    int Random(int n);

private:
    std::uint32_t Next();
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};
