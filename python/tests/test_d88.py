"""The Python module over the installed libd88: Python's habits over the C
results, on images of the project's builder."""
import pytest

import d88


def test_version_is_the_librarys():
    assert d88.__version__.count(".") == 2


def test_a_file_that_cannot_be_opened_raises(tmp_path):
    with pytest.raises(OSError):
        d88.open(tmp_path / "missing.d88")
    with pytest.raises(OSError):
        d88.open(tmp_path)  # a directory


def test_disks_records_and_data(images):
    with d88.open(images / "sample.d88") as image:
        disks = image.disks
        assert [d.name for d in disks] == [b"BLANK", b"SYSTEM", b"SCENARIO",
                                           b"CAMPAIGN"]
        assert disks[1].offset == disks[0].size
        assert not image.more_disks
        records = image.records(1, 75)
        assert [r.r for r in records] == list(range(1, 17))
        first = records[0]
        assert (first.c, first.h, first.n, first.count, first.length,
                first.status, first.deleted) == (37, 1, 1, 16, 256, 0, 0)
        data = image.read_record(first)
        assert data[:6] == bytes([0, 0, 0xFC, 0x06, 0, 0])  # the system disk
        assert image.read_sector(1, 75, 37, 1, 1, 1) == data
        assert image.read_sector(1, 75, 37, 1, 1, 2) != data
        assert image.read_sector(1, 75, 37, 1, 40, 1) == b""
        assert image.records(1, 163) == []
        assert not image.read_failed and not image.truncated
        assert image.check() == []


def test_bytes_and_the_check(images):
    data = (images / "damaged.d88").read_bytes()
    with d88.open_bytes(bytearray(data)) as image:
        findings = image.check()
        assert [(f.kind, f.disk, f.track, f.record, f.value)
                for f in findings] == [(7, 0, 7, 0, 0xB0)]
        assert "failed read" in findings[0].text
        assert image.records(0, 7)[0].status == 0xB0
    with d88.open_bytes(data[:100000]) as cut:
        records = cut.records(0, 0)
        assert len(records) == 16
        assert cut.read_record(records[0]) and not cut.truncated
        last = cut.records(0, 22)  # the file ends inside it
        assert len(last) < 16 and cut.truncated


def test_out_of_range_and_closed(images):
    image = d88.open(images / "system.d88")
    with pytest.raises(IndexError):
        image.records(1, 0)
    with pytest.raises(IndexError):
        image.records(0, 164)
    image.close()
    image.close()
    with pytest.raises(ValueError):
        image.disks
