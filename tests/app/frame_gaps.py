#!/usr/bin/env python3
"""The longest wait of the window between two moments: the longest time between
the surface commits of its frames that WAYLAND_DEBUG=client logged. The logo
repaints every 40 ms, so a window that answers commits a frame about that often.

libwayland stamps each line with the wall clock in milliseconds, modulo 2^32
microseconds; the moments are given as the same clock's microseconds.

Usage: frame_gaps.py LOG FROM_MICROSECONDS TO_MICROSECONDS
Prints the longest wait in milliseconds, and the frames seen.
"""
import re
import sys

WRAP = 2 ** 32


def main():
    log, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    base = start - start % WRAP
    stamp = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+->\s+wl_surface@\d+\.commit\(\)")
    times = []
    with open(log, errors="replace") as lines:
        for line in lines:
            match = stamp.match(line)
            if not match:
                continue
            micro = base + int(match.group(1)) * 1000 + int(match.group(2))
            if micro < start - WRAP // 2:
                micro += WRAP
            if start <= micro <= end:
                times.append(micro)
    moments = [start] + sorted(times) + [end]
    longest = max(b - a for a, b in zip(moments, moments[1:]))
    print(f"{longest / 1000:.0f} {len(times)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
