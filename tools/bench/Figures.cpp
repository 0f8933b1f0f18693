// SPDX-License-Identifier: GPL-3.0-or-later
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <numeric>
#include <sstream>

namespace bench {

// Takes the samples by value, so the sort leaves the caller's vector as it was; an empty vector
// gives all four figures as zero.
Summary Summarise(std::vector<double> samples) {
    Summary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(n);
    // An even count averages the two middle samples: the sorted samples 1, 2, 3, 9 give (2 + 3) /
    // 2 = 2.5.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    const auto rank = std::size_t(std::ceil(0.99 * double(n)));
    // Nearest rank, one-based: 100 samples give rank 99 and index 98, and a single sample gives
    // rank 1 and index 0.
    s.p99 = samples[std::clamp<std::size_t>(rank, 1, n) - 1];
    s.max = samples.back();
    return s;
}

long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow the name, so asking for "Vm" cannot match the line "VmRSS:".
        if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
        std::istringstream rest(line.substr(field.size() + 1));
        long kb = -1;
        rest >> kb;
        return kb;
    }
    return -1;
}

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The seconds are widened to 64 bits before the multiplication, so they cannot overflow a
    // narrower time_t.
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace bench
