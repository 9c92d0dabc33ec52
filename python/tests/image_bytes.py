"""D88 images built from bytes for the tests, laid out here on their own
rather than taken from the module: a disk header (name, write-protect and
media bytes, size field, track table) and records of a 16-byte header and
their data."""
import struct


def record(c, h, r, n=1, data=None, *, count=1, deleted=0, status=0):
    """A record's bytes; `data` defaults to 128 << n bytes that differ from
    sector to sector."""
    if data is None:
        data = bytes((c * 7 + h * 3 + r + i) & 0xFF for i in range(128 << n))
    return struct.pack("<4BH3B5xH", c, h, r, n, count, 0, deleted, status,
                       len(data)) + data


def track(number, sectors=16, n=1):
    """A track of `sectors` sectors numbered from 1, cylinder number // 2,
    head number % 2."""
    return [record(number // 2, number % 2, r, n, count=sectors)
            for r in range(1, sectors + 1)]


def disk(tracks, name=b"", media=0x00, write_protected=False, older=False):
    """A disk of `tracks`, {track: [record bytes]}, laid out in track order;
    `older` writes the 672-byte header of 160 track entries."""
    entries = 160 if older else 164
    header_size = 32 + 4 * entries
    table = [0] * entries
    body = bytearray()
    for number in sorted(tracks):
        table[number] = header_size + len(body)
        body += b"".join(tracks[number])
    head = (name.ljust(17, b"\0")[:17] + bytes(9) +
            bytes([0x10 if write_protected else 0, media]) +
            struct.pack(f"<I{entries}I", header_size + len(body), *table))
    return head + bytes(body)
