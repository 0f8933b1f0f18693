// SPDX-License-Identifier: GPL-3.0-or-later
// Small measuring helpers shared by the benchmark and its desktop probe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Summary {
    double mean = 0, median = 0, p99 = 0, max = 0;
};

// Mean, median, 99th percentile (nearest rank) and maximum of the samples.
Summary Summarise(std::vector<double> samples);

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM, ...); -1 when missing.
long StatusKilobytes(const std::string& field);

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process of the machine.
std::int64_t MonotonicNs();

// The calling thread's own CPU time in nanoseconds: what a frame costs, without the time the
// machine gave to other processes in between.
std::int64_t ThreadCpuNs();

}  // namespace bench
