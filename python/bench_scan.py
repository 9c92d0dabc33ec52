#!/usr/bin/env python3
"""Times a scan of every record of an image with its data through
Image.read_track, one call per track of every disk: the best of several
runs over one open image.

  bench_scan.py [IMAGE] [--runs N] [--memory]

Without IMAGE it scans a 64-disk image of 80 tracks of 16 sectors of 256
bytes per disk, built from bytes by the tests' builder. --memory opens the
image with open_bytes rather than from the file.
"""
import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "tests"))

import d88  # noqa: E402
from d88 import _native  # noqa: E402
from image_bytes import disk, track  # noqa: E402


def sixty_four_disks():
    one = disk({number: track(number) for number in range(80)})
    return one * _native.MAX_DISKS


def scan(image):
    records = size = 0
    for each in range(len(image)):
        for number in range(d88.MAX_TRACKS):
            for _, data in image.read_track(each, number):
                records += 1
                size += len(data)
    return records, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("image", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--memory", action="store_true")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        path = options.image
        if path is None:
            path = os.path.join(folder, "sixty-four.d88")
            with open(path, "wb") as f:
                f.write(sixty_four_disks())
        if options.memory:
            with open(path, "rb") as f:
                image = d88.open_bytes(f.read())
        else:
            image = d88.open(path)
        with image:
            disks = len(image)
            best = float("inf")
            for _ in range(options.runs):
                start = time.perf_counter()
                records, size = scan(image)
                best = min(best, time.perf_counter() - start)
    print(f"{disks} disks, {records} records, {size} bytes of data: best of "
          f"{options.runs} scans {best * 1000:.1f} ms "
          f"({records / best / 1e6:.2f} M records/s)")

if __name__ == "__main__":
    main()
