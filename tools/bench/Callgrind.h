// SPDX-License-Identifier: GPL-3.0-or-later
// callgrind's client requests when valgrind's header is there; nothing otherwise. They do
// nothing either outside callgrind.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif
