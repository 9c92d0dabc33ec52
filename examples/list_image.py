#!/usr/bin/env python3
"""Lists the disks of a D88 image and the records of each track, then what a
check of the image finds, as list_image.c does, through the d88 module.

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
    with image:
        disks = image.disks
        more = " and more" if image.more_disks else ""
        print(f"libd88 {d88.__version__}: {len(disks)} disks{more}")
        for index, disk in enumerate(disks):
            protected = " protected" if disk.write_protected else ""
            print(f'disk {index} "{disk.name.decode("latin-1")}" media '
                  f"0x{disk.media:02x}{protected} at {disk.offset}, "
                  f"{disk.size} bytes")
            for track in range(164):
                for r in image.records(index, track)[:64]:
                    got = len(image.read_record(r))
                    deleted = ", deleted" if r.deleted else ""
                    print(f"  track {track}: C {r.c} H {r.h} R {r.r} N {r.n}, "
                          f"{r.length} bytes ({got} read), status "
                          f"0x{r.status:02x}{deleted}")
        for f in image.check()[:16]:
            print(f"finding: {f.text} (disk {f.disk}, track {f.track}, "
                  f"record {f.record}, value {f.value})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
