"""Reads through the module on images of the project's builder and images
built from bytes: the records, their data by every path, runs of sectors
and what the dump recorded of them, and the check."""
import gc

import pytest

import d88
from image_bytes import disk, record, track


def test_version_is_the_librarys():
    assert d88.__version__.count(".") == 2
    major, minor, patch = map(int, d88.__version__.split("."))
    assert d88.version_number == major * 10000 + minor * 100 + patch


def test_disks_records_and_data(images):
    with d88.open(images / "sample.d88") as image:
        disks = image.disks
        assert [d.name for d in disks] == [b"BLANK", b"SYSTEM", b"SCENARIO",
                                           b"CAMPAIGN"]
        assert disks[1].offset == disks[0].size
        assert not image.more_disks
        records = image.records(1, 75)
        assert [r.r for r in records] == list(range(1, 17))
        assert [r.index for r in records] == list(range(16))
        first = records[0]
        assert (first.c, first.h, first.n, first.count, first.length,
                first.status, first.deleted, first.disk,
                first.track) == (37, 1, 1, 16, 256, 0, 0, 1, 75)
        data = image.read_record(first)
        assert data[:6] == bytes([0, 0, 0xFC, 0x06, 0, 0])  # the system disk
        assert image.read_sector(1, 75, 37, 1, 1, 1) == data
        assert image.read_sector(1, 75, 37, 1, 1, 2) != data
        assert image.read_sector(1, 75, 37, 1, 40, 1) == b""
        assert image.find_sector(1, 37, 1, 1) == first
        assert image.find_sector(1, 37, 1, 40) is None
        assert image.records(1, 163) == [] == image.read_track(1, 163)
        assert not image.read_failed and not image.truncated
        assert image.check() == []


def test_bytes_and_the_check(images):
    data = (images / "damaged.d88").read_bytes()
    with d88.open_bytes(bytearray(data)) as image:
        findings = image.check()
        assert [(f.kind, f.disk, f.track, f.record, f.value)
                for f in findings] == [(d88.FindingKind.STATUS_FAILED,
                                        0, 7, 0, 0xB0)]
        assert type(findings[0].kind) is d88.FindingKind
        assert "failed read" in findings[0].text
        assert image.records(0, 7)[0].status == 0xB0
    with d88.open_bytes(data[:100000]) as cut:
        records = cut.records(0, 0)
        assert len(records) == 16
        assert cut.read_record(records[0]) and not cut.truncated
        last = cut.records(0, 22)  # the file ends inside it
        assert len(last) < 16 and cut.truncated


def _cut(images):
    return d88.open_bytes((images / "damaged.d88").read_bytes()[:100000])


def _big(images):
    # More records than the module first makes room for, and more data.
    many = [record(0, 0, r, 0, count=100) for r in range(1, 101)]
    large = [record(0, 1, r, 7, bytes([r]) * 60000, count=3)
             for r in (1, 2, 3)]
    return d88.open_bytes(disk({0: many, 1: large, 2: track(2)}))


@pytest.mark.parametrize("opener", [
    lambda images: d88.open(images / "foreign.d88"),
    _cut,
    _big,
], ids=["foreign", "cut", "big"])
def test_read_track_agrees_with_each_record_read(images, opener):
    with opener(images) as image:
        for each in image:
            for number in range(d88.MAX_TRACKS):
                pairs = each.read_track(number)
                records = each.records(number)
                assert [r for r, _ in pairs] == records
                assert [data for _, data in pairs] == [
                    image.read_record(r) for r in records]


def test_a_run_of_sectors_and_what_the_dump_recorded(images):
    with d88.open(images / "damaged.d88") as image:
        assert image.last_report == d88.Report(None, None)
        # Sectors 9 to 16 of track 6, then 1 to 8 of track 7, whose first
        # the dumper could not read.
        run = image.read_sectors(0, 6, 3, 0, 9, 1, 1, 16, 16 * 256)
        assert image.last_report == d88.Report((7, 1), None)
        assert run == b"".join(
            [image.read_sector(0, 6, 3, 0, r, 1) for r in range(9, 17)] +
            [image.read_sector(0, 7, 3, 1, r, 1) for r in range(1, 9)])
        # A run cut short by a missing sector: the whole sectors before it.
        assert image.read_sectors(0, 6, 3, 0, 9, 1, 1, 20, 16 * 256) == \
            run[:8 * 256]
        assert image.last_report == d88.Report(None, None)


def test_a_duplicate_id_with_other_data_is_reported():
    sectors = [record(0, 0, 1, data=b"A" * 256, count=3),
               record(0, 0, 2, data=b"B" * 256, count=3),
               record(0, 0, 1, data=b"C" * 256, count=3)]
    with d88.open_bytes(disk({0: sectors})) as image:
        assert image.read_sector(0, 0, 0, 0, 1, 1) == b"A" * 256
        assert image.last_report == d88.Report(None, (0, 1))


def test_disk_header_fields_and_the_older_layout():
    tracks = {0: track(0), 3: track(3), 163: track(163)}
    data = disk(tracks, name=b"NAMED", media=0x20, write_protected=True)
    older = disk({0: track(0)}, older=True)
    with d88.open_bytes(data + older) as image:
        first, second = image
        assert (first.name, first.media, first.write_protected, first.size,
                first.header_size) == (b"NAMED", 0x20, True, len(data), 688)
        assert first.header == data[:688]
        assert first.tracks == [0, 3, 163]
        assert first.track_offset(3) == 688 + 16 * (16 + 256)
        assert first.track_offset(1) == 0
        assert (second.offset, second.header_size) == (len(data), 672)
        assert second.tracks == [0]
        assert second.records(0)[0].offset == len(data) + 672


def test_bytes_are_read_in_place_and_kept_alive():
    # Large enough that freed bytes would go back to the system.
    tracks = {t: track(t) for t in range(60)}
    expected = d88.open_bytes(disk(tracks)).read_track(0, 59)
    image = d88.open_bytes(disk(tracks))  # the image holds the only reference
    gc.collect()
    assert image.read_track(0, 59) == expected
    copied = bytearray(disk(tracks, name=b"KEPT"))
    image = d88.open_bytes(copied)
    copied[:] = bytes(len(copied))  # a bytearray is copied first
    assert image.disks[0].name == b"KEPT"



def test_a_file_of_no_image_is_told_from_an_image_of_no_disk():
    for data in (b"", b"hello\n", bytes(327680)):
        with d88.open_bytes(data) as image:
            assert len(image) == 0
            assert [(f.kind, f.disk, f.offset, f.value)
                    for f in image.check()] == [
                        (d88.FindingKind.NOT_AN_IMAGE, -1, 0, len(data))]
    with d88.new() as made:
        assert len(made) == 0 and made.check() == []


def test_zero_padding_is_no_disk(images):
    data = (images / "damaged.d88").read_bytes()
    with d88.open_bytes(data + bytes(688)) as padded:
        assert len(padded) == 1
        last = padded.check()[-1]
        assert (last.kind, last.disk, last.offset, last.value) == (
            d88.FindingKind.TRAILING_ZEROS, -1, len(data), 688)
