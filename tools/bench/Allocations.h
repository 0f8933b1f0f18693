// SPDX-License-Identifier: GPL-3.0-or-later
// Counts every heap allocation of the process (operator new replaced in Allocations.cpp).
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t HeapAllocations();
// While on, every allocation prints its call stack to stderr (for --trace-allocations).
void TraceAllocations(bool on);
}
