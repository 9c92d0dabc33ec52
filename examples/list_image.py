#!/usr/bin/env python3
"""Lists the disks of a D88 image and the records of each track, then what a
check of the image finds, as list_image.c does, through the d88 module. It
prints the same bytes, names as stored included.

  list_image.py IMAGE
"""
import sys

import d88


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} IMAGE", file=sys.stderr)
        return 2
    try:
        image = d88.open(argv[1])
    except OSError:
        print(f"{argv[1]}: cannot open", file=sys.stderr)
        return 1
    out = sys.stdout.buffer
    with image:
        out.write(b"libd88 %s: %d disks%s\n" % (
            d88.__version__.encode(), len(image),
            b" and more" if image.more_disks else b""))
        for disk in image:
            out.write(b'disk %d "%s" media 0x%02x%s at %d, %d bytes\n' % (
                disk.index, disk.name, disk.media,
                b" protected" if disk.write_protected else b"", disk.offset,
                disk.size))
            for track in disk.tracks:
                for r, data in disk.read_track(track)[:64]:
                    out.write(b"  track %d: C %d H %d R %d N %d, %d bytes "
                              b"(%d read), status 0x%02x%s\n" % (
                                  track, r.c, r.h, r.r, r.n, r.length,
                                  len(data), r.status,
                                  b", deleted" if r.deleted else b""))
        for f in image.check()[:16]:
            out.write(b"finding: %s (disk %d, track %d, record %d, "
                      b"value %d)\n" % (f.text.encode(), f.disk, f.track,
                                        f.record, f.value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
