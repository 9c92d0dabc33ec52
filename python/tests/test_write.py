"""Edits through the module: disks made, formatted and written, tracks
replaced as given, saves to a file and to bytes and what reopens of them,
raw images both ways, the content hash, and what is refused."""
import hashlib
import struct

import pytest

import d88
from image_bytes import disk, record, track


@pytest.fixture
def formatted():
    """A new image of one 2D disk, 80 tracks of 16 sectors of 256 bytes."""
    with d88.new() as image:
        assert image.add_disk(name=b"BLANK") == 0
        image.format_disk(0, 80, 16, 1, fill=0xE5)
        yield image


def _sectors(size):
    # 256-byte sectors that differ from one another.
    return b"".join(struct.pack("<I", i) * 64 for i in range(size // 256))


def _everything(image):
    """What a reader sees of the image: each disk's fields and tracks."""
    return [((each.name, each.media, each.write_protected),
             [each.read_track(t) for t in range(d88.MAX_TRACKS)])
            for each in image]


@pytest.mark.parametrize("media, c, h", [
    (0x00, 1, 1),  # 2D: two sides
    (0x30, 3, 0),  # 1D: one side
], ids=["2D", "1D"])
def test_a_new_disk_formatted_and_written(media, c, h):
    with d88.new() as image:
        assert len(image) == 0 and image.to_bytes() == b""
        index = image.add_disk(name=b"NEW DISK", media=media,
                               write_protected=True)
        image.format_disk(index, 40, 16, 1, density=0x40, fill=0xE5)
        made = image.disks[0]
        assert (made.name, made.media, made.write_protected,
                made.header_size) == (b"NEW DISK", media, True, 688)
        assert made.tracks == list(range(40))
        sectors = image.read_track(0, 3)
        assert [(r.c, r.h, r.r, r.n, r.count, r.density, r.length)
                for r, _ in sectors] == [(c, h, sector, 1, 16, 0x40, 256)
                                         for sector in range(1, 17)]
        assert {data for _, data in sectors} == {b"\xE5" * 256}

        image.write_sector(0, 3, c, h, 5, 1, b"written")
        assert image.read_sector(0, 3, c, h, 5, 1) == b"written"
        after = image.read_track(0, 3)
        assert [(r.r, r.length) for r, _ in after] == [
            (sector, 7 if sector == 5 else 256) for sector in range(1, 17)]
        assert [d for _, d in after] == [b"\xE5" * 256] * 4 + [b"written"] + \
            [b"\xE5" * 256] * 11


def test_a_track_is_written_as_given(formatted):
    listed = formatted.records(0, 10)[0]  # a Record: its placement unread
    records = [
        listed._replace(r=9, count=3, index=7, offset=1, length=999),
        dict(c=5, h=0, r=1, n=3, count=3, deleted=0x10, status=0xB0,
             density=0x40),
        dict(c=255, h=255, r=255, n=255, count=3),
    ]
    data = [b"\x01" * 300, b"", b"odd"]
    formatted.set_track(0, 10, records, data)
    got = formatted.read_track(0, 10)
    assert [(r.c, r.h, r.r, r.n, r.count, r.density, r.deleted, r.status,
             r.length, r.index) for r, _ in got] == [
        (5, 0, 9, 1, 3, 0x00, 0, 0, 300, 0),
        (5, 0, 1, 3, 3, 0x40, 0x10, 0xB0, 0, 1),
        (255, 255, 255, 255, 3, 0x00, 0, 0, 3, 2)]
    assert [d for _, d in got] == data
    assert [(r.r, d) for r, d in formatted.read_track(0, 11)] == [
        (sector, b"\xE5" * 256) for sector in range(1, 17)]


@pytest.mark.parametrize("counts, listed", [
    ((None, None, None), 3),  # the count defaults to the records given
    ((5, 5, 5), 3),           # more than given: the disk's end ends it
    ((3, 2, 3), 2),           # the second marks itself the last
], ids=["default", "more", "early"])
def test_the_counts_given_decide_where_the_walk_ends(formatted, counts,
                                                     listed):
    records = [dict(c=0, h=0, r=r, n=0) if count is None
               else dict(c=0, h=0, r=r, n=0, count=count)
               for r, count in zip((1, 2, 3), counts)]
    formatted.set_track(0, 79, records, [bytes([r]) * 128 for r in (1, 2, 3)])
    assert [r.r for r in formatted.records(0, 79)] == [1, 2, 3][:listed]


def test_no_records_make_the_track_absent(formatted):
    formatted.set_track(0, 4, [], [])
    assert formatted.records(0, 4) == []
    assert 4 not in formatted.disks[0].tracks
    assert formatted.disks[0].track_offset(4) == 0


def test_a_save_reopens_as_edited(formatted, tmp_path):
    formatted.add_disk(name=b"SECOND", media=0x20)
    formatted.set_track(1, 5, [dict(c=2, h=1, r=1, n=2)], [b"\xAB" * 512])
    formatted.write_sector(0, 0, 0, 0, 1, 1, b"IPL" + bytes(253))
    path = tmp_path / "saved.d88"
    formatted.save(path)
    saved = path.read_bytes()
    assert formatted.to_bytes() == saved
    with d88.open(path) as reopened:
        assert _everything(reopened) == _everything(formatted)
        assert reopened.disks[1].offset == formatted.disks[0].size
    formatted.save(path)  # over the file it saved before
    assert path.read_bytes() == saved
    assert [p.name for p in tmp_path.iterdir()] == ["saved.d88"]


def _layout_of_its_own():
    # The older 672-byte header, tracks out of file order and a gap between
    # them, and bytes after the last disk: all kept by a save unedited.
    first = disk({0: track(0)}, name=b"OLDER", older=True)
    body = b"".join(track(1)) + bytes(100) + b"".join(track(0))
    table = struct.pack("<164I", 688 + len(body) - len(b"".join(track(0))),
                        688, *[0] * 162)
    second = (b"GAPS".ljust(26, b"\0") + b"\0\0" +
              struct.pack("<I", 688 + len(body)) + table + body)
    return first + second + b"trailing bytes"


@pytest.mark.parametrize("source", ["sample", "own layout"])
@pytest.mark.parametrize("opened_by", ["file", "bytes"])
def test_an_image_saved_unedited_is_what_was_read(images, tmp_path, source,
                                                  opened_by):
    data = ((images / "sample.d88").read_bytes() if source == "sample"
            else _layout_of_its_own())
    path = tmp_path / "in.d88"
    path.write_bytes(data)
    with (d88.open(path) if opened_by == "file"
          else d88.open_bytes(data)) as image:
        assert image.to_bytes() == data
        image.save(tmp_path / "out.d88")
        assert (tmp_path / "out.d88").read_bytes() == data


@pytest.mark.parametrize("size, media, cylinders, sectors, n", [
    (327680, 0x00, 40, 16, 1),
    (1261568, 0x20, 77, 8, 3),
], ids=["2D", "2HD 1024"])
def test_a_raw_image_goes_in_and_comes_back(size, media, cylinders, sectors,
                                            n):
    raw = _sectors(size)
    with d88.new() as image:
        image.add_disk(name=b"BEFORE")
        assert image.add_raw_disk(raw, name=b"RAW") == 1
        made = image.disks[1]
        assert (made.name, made.media) == (b"RAW", media)
        assert made.tracks == list(range(cylinders * 2))
        last = image.records(1, cylinders * 2 - 1)
        assert [(r.c, r.h, r.r, r.n, r.length) for r in last] == [
            (cylinders - 1, 1, r, n, 128 << n) for r in range(1, sectors + 1)]
        assert image.disk_raw(1) == raw
        assert image.disk_raw(1) == d88.open_bytes(
            image.to_bytes()).disk_raw(1)


@pytest.mark.parametrize("edit, r, missing", [
    (lambda pairs: [p for p in pairs if p[0].r != 7], 7, True),
    (lambda pairs: [(p[0]._replace(status=0xB0), p[1]) if p[0].r == 3 else p
                    for p in pairs], 3, False),
    (lambda pairs: pairs[:5] + pairs[4:], 5, False),
    (lambda pairs: [(p[0], p[1][:128]) if p[0].r == 9 else p
                    for p in pairs], 9, False),
], ids=["missing", "failed", "doubled", "short"])
def test_a_disk_that_is_no_raw_image_names_its_sector(edit, r, missing):
    with d88.new() as image:
        image.add_raw_disk(_sectors(327680))
        pairs = edit(image.read_track(0, 21))
        # Counted anew, so that the walk ends with the track.
        image.set_track(0, 21, [p[0]._replace(count=len(pairs))
                                for p in pairs], [p[1] for p in pairs])
        with pytest.raises(d88.GeometryError) as raised:
            image.disk_raw(0)
    error = raised.value
    assert isinstance(error, d88.Error)
    assert error.code is d88.ErrorCode.GEOMETRY
    at = error.sector
    assert (at.disk, at.track, at.c, at.h, at.r, at.n) == (0, 21, 10, 1, r, 1)
    assert (at.index == -1) == missing
    assert f"track 21, sector C 10 H 1 R {r} N 1" in str(error)


def test_tracks_that_hold_no_record_are_passed_over_beyond_the_layout():
    tracks = {t: track(t) for t in range(80)}
    raw = b"".join(r[16:] for t in range(80) for r in tracks[t])
    for t in range(80, 84):
        tracks[t] = [record(0, 0, 0, data=b"", count=0)]
    assert d88.open_bytes(disk(tracks)).disk_raw(0) == raw
    tracks[40] = [record(0, 0, 0, data=b"", count=0)]
    with pytest.raises(d88.GeometryError) as raised:
        d88.open_bytes(disk(tracks)).disk_raw(0)
    at = raised.value.sector
    assert (at.track, at.c, at.h, at.r, at.n) == (40, 20, 0, 1, 1)


def test_the_content_hash_covers_the_sectors_alone(formatted):
    formatted.copy_disk_from(formatted, 0)
    formatted.set_disk_info(1, name=b"RENAMED", write_protected=True,
                            media=0x10)
    renamed = formatted.disks[1]
    assert (renamed.name, renamed.write_protected, renamed.media) == (
        b"RENAMED", True, 0x10)
    assert formatted.content_hash(0) == formatted.content_hash(1)
    # The same sectors in another order, marked otherwise.
    pairs = formatted.read_track(1, 2)[::-1]
    formatted.set_track(1, 2, [r._replace(density=0x40, deleted=0x10,
                                          status=1) for r, _ in pairs],
                        [d for _, d in pairs])
    assert formatted.content_hash(0) == formatted.content_hash(1)
    formatted.write_sector(1, 2, 1, 0, 16, 1, b"\xE5" * 255)
    assert formatted.content_hash(0) != formatted.content_hash(1)


def test_the_content_hash_is_of_the_sorted_sectors():
    with d88.new() as image:
        image.add_disk()
        image.set_track(0, 1, [dict(c=0, h=1, r=2, n=0),
                               dict(c=0, h=1, r=1, n=0)], [b"two", b"one"])
        image.set_track(0, 0, [dict(c=0, h=0, r=1, n=0)], [b""])
        expected = (bytes([0, 0, 1, 0, 0, 0]) +
                    bytes([0, 1, 1, 0, 3, 0]) + b"one" +
                    bytes([0, 1, 2, 0, 3, 0]) + b"two")
        assert image.content_hash(0) == hashlib.sha1(expected).hexdigest()
        assert image.content_hash(0, "sha256") == \
            hashlib.sha256(expected).hexdigest()


def test_disks_copied_between_images_and_removed():
    source = d88.open_bytes(disk({0: track(0)}, name=b"ONE") +
                            disk({1: track(1)}, name=b"TWO"))
    with d88.new() as image:
        assert image.copy_disk_from(source, 1) == 0
        assert image.copy_disk_from(source, 0) == 1
        assert image.copy_disk_from(image, 0) == 2
        assert [d.name for d in image] == [b"TWO", b"ONE", b"TWO"]
        assert image.read_track(0, 1) == [
            (r._replace(offset=r.offset - source.disks[1].offset, disk=0), d)
            for r, d in source.read_track(1, 1)]
        image.remove_disk(0)
        assert [(d.index, d.name) for d in image] == [(0, b"ONE"),
                                                     (1, b"TWO")]
        # Disks copied as stored, back to back: the source's bytes again.
        assert image.to_bytes() == source.to_bytes()
        source.close()
        with pytest.raises(ValueError):
            image.copy_disk_from(source, 0)


@pytest.mark.parametrize("call, error", [
    (lambda i: i.add_disk(name=b"x" * 17), ValueError),
    (lambda i: i.add_disk(name=b"a\0b"), ValueError),
    (lambda i: i.add_disk(name="text"), TypeError),
    (lambda i: i.add_disk(media=256), ValueError),
    (lambda i: i.format_disk(0, 165, 16, 1), ValueError),
    (lambda i: i.format_disk(0, 80, 0, 1), ValueError),
    (lambda i: i.format_disk(0, 80, 16, 9), ValueError),
    (lambda i: i.format_disk(0, 80, 16, 1, density=0x20), ValueError),
    (lambda i: i.format_disk(1, 80, 16, 1), d88.RangeError),
    (lambda i: i.set_track(0, 164, [], []), d88.RangeError),
    (lambda i: i.set_track(0, 0, [dict(c=0, h=0, r=1, n=1)], []), ValueError),
    (lambda i: i.set_track(0, 0, [dict(c=0, h=0, r=1)], [b""]), TypeError),
    (lambda i: i.set_track(0, 0, [dict(c=0, h=0, r=1, n=1, side=0)], [b""]),
     TypeError),
    (lambda i: i.set_track(0, 0, [(0, 0, 1, 1)], [b""]), TypeError),
    (lambda i: i.set_track(0, 0, [dict(c=256, h=0, r=1, n=1)], [b""]),
     ValueError),
    (lambda i: i.set_track(0, 0, [dict(c=0, h=0, r=1, n=1, count=65536)],
                           [b""]), ValueError),
    (lambda i: i.set_track(0, 0, [dict(c=0, h=0, r=1, n=1)], [bytes(65536)]),
     ValueError),
    (lambda i: i.write_sector(0, 0, 0, 0, 1, 1, bytes(65536)), ValueError),
    (lambda i: i.write_sector(0, 0, 0, 0, 1, 1, 256), TypeError),
    (lambda i: i.set_disk_info(0, name=b"x" * 17), ValueError),
    (lambda i: i.remove_disk(1), d88.RangeError),
    (lambda i: i.copy_disk_from(i, 1), d88.RangeError),
    (lambda i: i.add_raw_disk(bytes(327679)), ValueError),
    (lambda i: i.disk_raw(1), d88.RangeError),
    (lambda i: i.copy_disk_from(d88.new(), 0), d88.RangeError),
])
def test_what_is_refused_before_the_library(formatted, call, error):
    before = formatted.to_bytes()
    with pytest.raises(error):
        call(formatted)
    assert formatted.to_bytes() == before


def _two_tracks(images):
    image = d88.new()
    image.add_disk()
    image.format_disk(0, 2, 16, 1)
    return image


def _sixty_four_disks(images):
    image = d88.new()
    for _ in range(64):
        image.add_disk()
    return image


def _cut(images):
    return d88.open_bytes((images / "damaged.d88").read_bytes()[:100000])


@pytest.mark.parametrize("make, call, code", [
    (_two_tracks, lambda i: i.write_sector(0, 0, 0, 0, 17, 1, b""),
     d88.ErrorCode.NO_SECTOR),
    (_two_tracks, lambda i: i.write_sector(0, 0, 0, 0, 1, 2, b""),
     d88.ErrorCode.NO_SECTOR),
    (_sixty_four_disks, lambda i: i.add_disk(), d88.ErrorCode.ARGUMENT),
    (_sixty_four_disks, lambda i: i.copy_disk_from(i, 0),
     d88.ErrorCode.ARGUMENT),
    (_cut, lambda i: i.write_sector(0, 0, 0, 0, 1, 1, bytes(256)),
     d88.ErrorCode.TRUNCATED),
    (_cut, lambda i: d88.new().copy_disk_from(i, 0), d88.ErrorCode.TRUNCATED),
], ids=["no sector", "no sector of that n", "65th disk", "65th copy",
        "cut disk", "cut disk copied"])
def test_what_the_library_refuses_leaves_the_image_as_it_was(images, make,
                                                              call, code):
    with make(images) as image:
        before = image.to_bytes(), len(image)
        with pytest.raises(d88.Error) as raised:
            call(image)
        assert raised.value.code is code
        assert (image.to_bytes(), len(image)) == before


@pytest.mark.parametrize("target, error", [
    ("missing/out.d88", FileNotFoundError),
    ("folder", IsADirectoryError),  # the temporary file cannot take its name
])
def test_a_save_that_fails_is_an_os_error_and_leaves_nothing(
        formatted, tmp_path, target, error):
    (tmp_path / "folder").mkdir()
    path = tmp_path / target
    with pytest.raises(error) as raised:
        formatted.save(path)
    assert raised.value.filename == path
    assert [p.name for p in tmp_path.iterdir()] == ["folder"]
    assert list((tmp_path / "folder").iterdir()) == []


def test_a_pc98_disk_formatted_in_two_calls():
    with d88.new() as image:
        image.add_disk(name=b"PC98", media=0x20)
        image.format_track(0, 0, 26, 0, density=0x40)
        image.format_tracks(0, 1, 153, 26, 1, fill=0xE5)
        first = image.read_track(0, 0)
        assert [(r.c, r.h, r.r, r.n, r.count, r.density, r.length)
                for r, _ in first] == [(0, 0, sector, 0, 26, 0x40, 128)
                                       for sector in range(1, 27)]
        last = image.read_track(0, 153)
        assert [(r.c, r.h, r.r, r.n, r.density, r.length)
                for r, _ in last] == [(76, 1, sector, 1, 0x00, 256)
                                      for sector in range(1, 27)]
        assert {data for _, data in last} == {b"\xE5" * 256}
        assert image.disks[0].tracks == list(range(154))
        assert image.check() == []


def test_interleave_and_skew_record_by_record():
    with d88.new() as image:
        image.add_disk()
        image.format_tracks(0, 0, 80, 8, 1, interleave=2, skew=1)
        orders = [[r.r for r in image.records(0, t)] for t in range(3)]
        assert orders == [[1, 5, 2, 6, 3, 7, 4, 8], [8, 1, 5, 2, 6, 3, 7, 4],
                          [4, 8, 1, 5, 2, 6, 3, 7]]
        image.format_track(0, 0, 8, 1, interleave=3, first=0xF0)
        assert [r.r for r in image.records(0, 0)] == [
            0xF0 + i for i in (0, 3, 6, 1, 4, 7, 2, 5)]
        assert [r.r for r in image.records(0, 1)] == orders[1]


def test_a_short_write_keeps_the_rest_and_a_longer_one_is_refused(formatted):
    ipl = formatted.records(0, 0)[0]
    formatted.write_record(ipl, b"\xEB\xFE\x90")
    assert formatted.read_record(ipl) == b"\xEB\xFE\x90" + b"\xE5" * 253
    before = formatted.to_bytes()
    with pytest.raises(d88.Error) as refused:
        formatted.write_record(ipl, bytes(257))
    assert refused.value.code == d88.ErrorCode.ARGUMENT
    assert formatted.to_bytes() == before


def test_the_second_copy_of_an_id_written_alone(formatted):
    twice = [dict(c=0, h=0, r=1, n=1), dict(c=0, h=0, r=1, n=1)]
    formatted.set_track(0, 0, twice, [b"a" * 256, b"b" * 256])
    second = formatted.records(0, 0)[1]
    formatted.write_record(second, b"XY")
    assert [data for _, data in formatted.read_track(0, 0)] == [
        b"a" * 256, b"XY" + b"b" * 254]


def test_write_sectors_across_a_track_boundary(formatted):
    run = _sectors(3 * 256) + b"tail"
    formatted.write_sectors(0, 0, 0, 0, 15, 1, 1, 16, run)
    assert formatted.read_sectors(0, 0, 0, 0, 15, 1, 1, 16, len(run)) == run
    assert formatted.read_sector(0, 1, 0, 1, 2, 1) == \
        b"tail" + b"\xE5" * 252
    before = formatted.to_bytes()
    with pytest.raises(d88.Error) as missing:
        formatted.write_sectors(0, 0, 0, 0, 15, 1, 1, 17, bytes(3 * 256))
    assert missing.value.code == d88.ErrorCode.NO_SECTOR
    assert formatted.to_bytes() == before


def test_reserved_bytes_set_and_read_back(formatted):
    record = formatted.records(0, 5)[3]
    header = formatted.record_header(record)
    assert header == bytes([2, 1, 4, 1, 16, 0, 0, 0, 0]) + bytes(5) + \
        b"\x00\x01"
    formatted.set_record_reserved(record, b"DUMP\x09")
    assert formatted.record_header(record) == header[:9] + b"DUMP\x09" + \
        header[14:]
    with d88.open_bytes(formatted.to_bytes()) as again:
        assert again.record_header(again.records(0, 5)[3])[9:14] == \
            b"DUMP\x09"
    with pytest.raises(ValueError):
        formatted.set_record_reserved(record, b"four")
    with pytest.raises(ValueError):
        formatted.format_track(0, 0, 0, 1)
    with pytest.raises(ValueError):
        formatted.format_track(0, 0, 26, 9)
