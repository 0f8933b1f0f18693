#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints gorbin-bench's JSON output as the table docs/performance.md keeps."""
import json
import sys

COLUMNS = [("mean_us", "mean µs", 1), ("median_us", "median µs", 1), ("p99_us", "p99 µs", 1),
           ("p99_wall_us", "p99 wall µs", 1), ("sprites", "sprites", 0), ("allocs_per_tick", "allocs/tick", 3)]

data = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)
print("| scene | " + " | ".join(title for _, title, _ in COLUMNS) + " |")
print("|---|" + "---:|" * len(COLUMNS))
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["name"].split("/")[0]
    cells = [f"{b[key]:.{digits}f}" if key in b else "-" for key, _, digits in COLUMNS]
    print(f"| {name} | " + " | ".join(cells) + " |")
for b in data["benchmarks"]:
    if "ratio_vs_sdl" in b:
        print(f"\nBlitSideBySide: {int(b['blits'])} blits, {int(b['pixels'])} pixels; median µs: ours "
              f"{b['median_us']:.1f}, SDL2 {b['sdl_median_us']:.1f}, memcpy {b['memcpy_median_us']:.1f}; "
              f"ratio_vs_sdl {b['ratio_vs_sdl']:.2f}, ratio_vs_memcpy {b['ratio_vs_memcpy']:.2f}")
