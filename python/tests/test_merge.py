"""Several dumps of one disk merged through the module: the good copy of
each sector taken, whatever size a failed copy has, conflicts and sectors
bad everywhere reported, and dumps of another geometry refused."""
import struct

import pytest

import d88


def _dump(failed=(), other=(), empty=()):
    """A 2D disk of 80 tracks of 16 sectors, its sectors (track, r) of
    `failed` spoiled with a failed status, those of `other` read fine with
    other data and those of `empty` failed with no data (status 0xF0)."""
    raw = b"".join(struct.pack("<I", i) * 64 for i in range(1280))
    image = d88.new()
    image.add_raw_disk(raw, name=b"DUMP")
    for (t, r), status in [(at, 0xB0) for at in failed] + \
            [(at, 0x00) for at in other]:
        track = image.read_track(0, t)
        records = [dict(record._asdict(),
                        status=status if record.r == r else record.status)
                   for record, _ in track]
        data = [bytes([payload[0] ^ 0xFF]) + payload[1:]
                if record.r == r else payload for record, payload in track]
        image.set_track(0, t, records, data)
    for t, r in empty:
        track = image.read_track(0, t)
        records = [dict(record._asdict(),
                        status=0xF0 if record.r == r else record.status)
                   for record, _ in track]
        data = [b"" if record.r == r else payload
                for record, payload in track]
        image.set_track(0, t, records, data)
    return image


def test_failures_in_other_places_mend_each_other():
    clean = _dump()
    merged, report = d88.merge([_dump(failed=[(17, 2)]),
                                _dump(failed=[(40, 9)])])
    assert (report.total, report.mended, report.conflicts, report.bad) == \
        (1280, 1, 0, 0)
    assert report.sectors == [d88.MergedSector(
        d88.MergeWhat.MENDED, 0, 17, 8, 1, 2, 1, 1, (1,))]
    assert merged.to_bytes() == clean.to_bytes()


def test_a_failed_copy_of_no_data_is_mended():
    clean = _dump()
    merged, report = d88.merge([_dump(empty=[(5, 3)]), _dump()])
    assert [(s.what, s.track, s.r, s.n, s.taken, s.good)
            for s in report.sectors] == [(d88.MergeWhat.MENDED, 5, 3, 1, 1,
                                          (1,))]
    assert merged.to_bytes() == clean.to_bytes()


@pytest.mark.parametrize("dumps, what, good", [
    ([{}, {"other": [(5, 3)]}], d88.MergeWhat.CONFLICT, (0, 1)),
    ([{"failed": [(5, 3)]}] * 3, d88.MergeWhat.BAD, ()),
], ids=["conflict", "bad everywhere"])
def test_conflicts_and_bad_sectors_are_reported(dumps, what, good):
    images = [_dump(**given) for given in dumps]
    merged, report = d88.merge(images)
    assert [(s.what, s.track, s.r, s.taken, s.good)
            for s in report.sectors] == [(what, 5, 3, 0, good)]
    assert merged.read_track(0, 5) == images[0].read_track(0, 5)


def test_another_geometry_or_one_dump_is_refused():
    a, b = _dump(), _dump()
    b.add_disk(name=b"MORE")
    with pytest.raises(d88.GeometryError):
        d88.merge([a, b])
    with pytest.raises(ValueError):
        d88.merge([a])
