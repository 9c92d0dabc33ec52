#!/usr/bin/env python3
"""Writes cp932_table.inc, libd88's table of CP932's two-byte characters,
from Python's cp932 codec: for each lead byte 0x81-0x9F and 0xE0-0xFC in
turn, the code point of each trail byte 0x40-0xFC, 0 where the pair is no
character. Run from this folder:

    python3 make_cp932_table.py > cp932_table.inc
    clang-format -i cp932_table.inc
"""

LEADS = [*range(0x81, 0xA0), *range(0xE0, 0xFD)]
TRAILS = range(0x40, 0xFD)


def point(lead, trail):
    try:
        text = bytes((lead, trail)).decode("cp932")
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 else 0


values = [point(lead, trail) for lead in LEADS for trail in TRAILS]
print("// Made by make_cp932_table.py from Python's cp932 codec: the code")
print("// points of the two-byte characters, lead byte by lead byte (0x81 to")
print("// 0x9F, 0xE0 to 0xFC), trail bytes 0x40 to 0xFC; 0 for no character.")
print("{" + ", ".join("0x%04X" % v if v else "0" for v in values) + "}")
