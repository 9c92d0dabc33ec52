"""The file systems through the module: a FAT12 disk of 1.44 MB laid out
here byte by byte (boot sector, two FATs, the root directory, a
subdirectory), its entries, reads, finds and check, and a disk of none."""
import datetime
import struct

import pytest

import d88

SECTOR = 512
RESERVED, FATS, PER_FAT, ROOT_ENTRIES = 1, 2, 9, 224
ROOT = RESERVED + FATS * PER_FAT
DATA = ROOT + ROOT_ENTRIES * 32 // SECTOR


def _entry(name, extension, attributes, cluster, size):
    # 2027-01-04 12:34:56
    return struct.pack("<8s3sB10xHHHI", name.ljust(8), extension.ljust(3),
                       attributes, (12 << 11) | (34 << 5) | 28,
                       ((2027 - 1980) << 9) | (1 << 5) | 4, cluster, size)


def _fat12(chains):
    fat = bytearray(PER_FAT * SECTOR)
    values = {0: 0xFF0, 1: 0xFFF}
    for chain in chains:
        for here, there in zip(chain, chain[1:] + [0xFFF]):
            values[here] = there
    for cluster, value in values.items():
        at = cluster + cluster // 2
        if cluster & 1:
            fat[at] = (fat[at] & 0x0F) | (value & 0x0F) << 4
            fat[at + 1] = value >> 4
        else:
            fat[at] = value & 0xFF
            fat[at + 1] = (fat[at + 1] & 0xF0) | value >> 8
    return bytes(fat)


FIRST = bytes(range(250)) * 4          # 1000 bytes: clusters 2 and 3
INNER = b"inside\r\n\x1a"              # in the subdirectory: cluster 5


def _put(raw, sector, data):
    raw[sector * SECTOR:sector * SECTOR + len(data)] = data


def _floppy(failed_cluster=None):
    raw = bytearray(1474560)
    struct.pack_into("<3s8sHBHBHHBHHH", raw, 0, b"\xeb\x3c\x90", b"D88TEST ",
                     SECTOR, 1, RESERVED, FATS, ROOT_ENTRIES, 2880, 0xF0,
                     PER_FAT, 18, 2)
    fat = _fat12([[2, 3], [4], [5]])
    for copy in range(FATS):
        _put(raw, RESERVED + copy * PER_FAT, fat)
    root = (_entry(b"FIRST", b"BIN", 0x01, 2, len(FIRST)) +
            _entry(b"DIR", b"", 0x10, 4, 0))
    _put(raw, ROOT, root)
    sub = (_entry(b".", b"", 0x10, 4, 0) + _entry(b"..", b"", 0x10, 0, 0) +
           _entry(b"INNER", b"TXT", 0x20, 5, len(INNER)))
    _put(raw, DATA + 2, sub)
    _put(raw, DATA, FIRST)
    _put(raw, DATA + 3, INNER)
    image = d88.new()
    image.add_raw_disk(bytes(raw), name=b"FAT12")
    if failed_cluster is not None:
        logical = DATA + failed_cluster - 2
        track, r = logical // 18, logical % 18 + 1
        records = image.records(0, track)
        data = [image.read_record(each) for each in records]
        image.set_track(0, track, [each._replace(status=0xB0) if each.r == r
                                   else each for each in records], data)
    return image


def test_a_fat12_disk_lists_and_reads_its_files():
    with _floppy() as image, image.fs(0) as fs:
        assert fs.kind is d88.FsKind.FAT12
        assert [entry.path for entry in fs] == ["FIRST.BIN", "DIR",
                                                "DIR/INNER.TXT"]
        first, directory, inner = fs
        assert first.name_bytes == b"FIRST   BIN"
        assert (first.name, first.extension) == ("FIRST", "BIN")
        assert first.flags == d88.FileFlag.READ_ONLY
        assert first.date == datetime.datetime(2027, 1, 4, 12, 34, 56)
        assert (first.size, first.size_stored) == (len(FIRST), True)
        assert first.state is d88.FileState.COMPLETE
        assert first.user is None and first.load_address is None
        assert directory.type is d88.FileType.DIRECTORY
        assert inner.parent == directory.index
        assert fs.read(first) == FIRST
        assert fs.read(inner.index) == INNER
        assert fs.find("dir/inner.txt") == inner
        assert fs.find("NOSUCH") is None
        assert fs.check() == []
        with pytest.raises(ValueError):
            fs.read(directory)


def test_a_file_over_a_failed_sector_is_named_so():
    with _floppy(failed_cluster=3) as image, image.fs(0) as fs:
        first = fs.find("FIRST.BIN")
        assert first.state is d88.FileState.FAILED
        assert first.bad_count == 1
        assert first.bad_sectors[0].track == (DATA + 1) // 18
        assert fs.read(first) == FIRST
        assert [f.kind for f in fs.check()] == [
            d88.FsFindingKind.FILE_ON_FAILED_SECTOR]


def test_a_disk_of_no_file_system_raises_no_fs():
    image = d88.new()
    image.add_raw_disk(bytes(1474560))
    with image, pytest.raises(d88.Error) as raised:
        image.fs(0)
    assert raised.value.code is d88.ErrorCode.NO_FS
    with pytest.raises(ValueError):
        image.fs(0, kind=9)
