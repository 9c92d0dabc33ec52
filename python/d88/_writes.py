"""An image's edits, and its saving to a file or to bytes."""
from __future__ import annotations

import ctypes
import errno as _errno
import os
import struct
from typing import Any, Mapping, Optional, Sequence, Union

from . import _native
from ._arguments import (_Bytes, _MAX_DATA, _byte, _bytes, _id, _index,
                         _name, _number, _written_records)
from ._errors import ErrorCode
from ._handle import _Handle
from ._native import MAX_TRACKS
from ._native import lib as _lib
from ._results import Record

#: The sizes of the raw images add_raw_disk() takes and disk_raw() gives.
RAW_SIZES = (327680, 655360, 737280, 1228800, 1261568, 1474560)


def _track_format(sectors: int, n: int, length: Optional[int],
                  density: int, fill: int, interleave: int, skew: int,
                  first: int) -> _native.TrackFormat:
    sectors = _number(sectors, 1, 255, "sectors")
    n = _byte(n, "n")
    if length is None:
        if n > 8:
            raise ValueError(f"n {n}: 128 << n passes 65,535, give the "
                             "length")
        length = 128 << n
    return _native.TrackFormat(
        sectors, n, _number(length, 0, _MAX_DATA, "length"),
        _byte(density, "density"), _byte(fill, "fill"),
        _number(interleave, 1, 255, "interleave"), _byte(skew, "skew"),
        _number(first, 0, 256 - sectors, "first"))


def _native_record(record: Record) -> _native.Record:
    try:
        return _native.Record.from_buffer_copy(
            _native.RECORD_FORMAT.pack(*record))
    except struct.error as error:
        raise ValueError(f"not a record of this module: {error}") from None


class _Writes(_Handle):
    """The edits of an image, which Image has, and its saving. Each edit
    raises d88.Error (with the image as it was) for what the library
    refuses: a cut disk (TRUNCATED), a 65th disk (ARGUMENT). Disk objects
    made before an edit keep the fields they were made with."""

    def add_disk(self, name: _Bytes = b"", media: int = 0x00,
                 write_protected: bool = False) -> int:
        """Appends an empty disk (a header, no tracks) and returns its
        index. `name` is at most 16 bytes, as Disk.name gives them."""
        encoded = _name(name)
        return self._edit(-1, _lib.d88_add_disk, encoded,
                          _byte(media, "media"), 1 if write_protected else 0)

    def format_disk(self, disk: int, tracks: int, sectors: int, n: int,
                    density: int = 0x00, fill: int = 0x00) -> None:
        """Gives the disk the standard layout of `tracks` tracks (1 to
        164), each of sectors R = 1 to `sectors` (1 to 255) of C = track //
        2 and H = track % 2 (C = track, H = 0 on the single-sided media 1D
        and 1DD), of size code `n` (0 to 8) and 128 << n bytes of `fill`;
        `density` 0x00 (double) or 0x40 (single). The tracks from `tracks`
        on become absent."""
        disk = self._disk(disk)
        tracks = _number(tracks, 1, MAX_TRACKS, "tracks")
        sectors = _number(sectors, 1, 255, "sectors")
        n = _number(n, 0, 8, "n")
        density = _byte(density, "density")
        if density not in (0x00, 0x40):
            raise ValueError(f"density 0x{density:02x} is neither 0x00 nor "
                             "0x40")
        self._edit(0, _lib.d88_format_disk, disk, tracks, sectors, n,
                   density, _byte(fill, "fill"))

    def set_track(self, disk: int, track: int,
                  records: Sequence[Union[Record, Mapping[str, int]]],
                  data: Sequence[_Bytes]) -> None:
        """Replaces the track's records by `records`, in that order, record
        i holding `data[i]` (its data length is len(data[i])); no records
        make the track absent. A record is a Record, as records() gives
        them, or a mapping of its fields: c, h, r and n must be given,
        count defaults to the number of records, density, deleted and
        status to 0; its length, index, offset, disk and track are not
        read. A count that marks a record the last ends the track there
        for every later read."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        array, pointers, kept = _written_records(records, data)
        if not len(array):
            array = pointers = None
        self._edit(0, _lib.d88_set_track, disk, track, array, pointers,
                   len(records))

    def write_sector(self, disk: int, track: int, c: int, h: int, r: int,
                     n: int, data: _Bytes) -> None:
        """Replaces the data of the first record of the track with this ID
        by `data` (at most 65,535 bytes; the data length becomes its
        length). d88.Error with code NO_SECTOR when the track holds no such
        record."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        c, h, r, n = _id(c, h, r, n)
        payload = _bytes(data, "data", _MAX_DATA)
        self._edit(0, _lib.d88_write_sector, disk, track, c, h, r, n,
                   payload, len(payload))

    def format_tracks(self, disk: int, track: int, count: int, sectors: int,
                      n: int, length: Optional[int] = None,
                      density: int = 0x00, fill: int = 0x00,
                      interleave: int = 1, skew: int = 0,
                      first: int = 1) -> None:
        """Formats `count` tracks from `track` on, the others kept: each
        gets `sectors` (1 to 255) records R = first to first + sectors - 1,
        C and H as format_disk() gives them, size code `n` (0 to 255) and
        `length` bytes of `fill` (128 << n by default), the density byte
        `density`. In physical order R = first takes position 0 and each
        next sector the position `interleave` further on (modulo
        `sectors`), or the first free one after it; track t then turns by
        t * skew positions. 8 sectors at interleave 2 lie 1 5 2 6 3 7 4 8
        on track 0, and with skew 1 8 1 5 2 6 3 7 4 on track 1."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        count = _number(count, 1, MAX_TRACKS - track, "count")
        self._edit(0, _lib.d88_format_tracks, disk, track, count,
                   ctypes.byref(_track_format(sectors, n, length, density,
                                              fill, interleave, skew,
                                              first)))

    def format_track(self, disk: int, track: int, sectors: int, n: int,
                     length: Optional[int] = None, density: int = 0x00,
                     fill: int = 0x00, interleave: int = 1, skew: int = 0,
                     first: int = 1) -> None:
        """format_tracks() of the one track `track`: a PC-98 2HD disk's
        track 0 is format_track(disk, 0, 26, 0, density=0x40)."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        self._edit(0, _lib.d88_format_track, disk, track,
                   ctypes.byref(_track_format(sectors, n, length, density,
                                              fill, interleave, skew,
                                              first)))

    def write_record(self, record: Record, data: _Bytes) -> None:
        """Writes `data` over the start of the data of `record` (as
        records() or read_track() gave it: the second copy of an ID as well
        as the first); the rest of its data, its length and its header
        stay. d88.Error with code ARGUMENT for data longer than the
        record's, or a record that its track no longer holds at its
        offset."""
        asked = _native_record(record)
        payload = _bytes(data, "data", _MAX_DATA)
        self._edit(0, _lib.d88_write_record, ctypes.byref(asked), payload,
                   len(payload))

    def write_sectors(self, disk: int, track: int, c: int, h: int, r: int,
                      n: int, first: int, last: int, data: _Bytes) -> None:
        """Writes `data` over the run of sectors that read_sectors() reads
        with the same arguments, each sector's 128 << n bytes (the last
        only the rest) over the start of its data. Nothing is written
        unless every sector of the run is there (d88.Error with code
        NO_SECTOR) and holds its share (ARGUMENT)."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        c, h, r, n = _id(c, h, r, n)
        first, last = _byte(first, "first"), _byte(last, "last")
        payload = _bytes(data, "data")
        self._edit(0, _lib.d88_write_sectors, disk, track, c, h, r, n, first,
                   last, payload, len(payload))

    def record_header(self, record: Record) -> bytes:
        """The 16 bytes of the record's header as stored: its ID, count,
        density, deleted mark, status, the reserved bytes 9 to 13 and its
        data length."""
        asked = _native_record(record)
        header = ctypes.create_string_buffer(_native.RECORD_HEADER_SIZE)
        self._edit(0, _lib.d88_record_header, ctypes.byref(asked), header)
        return header.raw

    def set_record_reserved(self, record: Record, reserved: _Bytes) -> None:
        """Sets the record's header bytes 9 to 13, which the format
        reserves, to the 5 bytes of `reserved`; the rest of it stays."""
        asked = _native_record(record)
        payload = _bytes(reserved, "reserved")
        if len(payload) != _native.RECORD_RESERVED_SIZE:
            raise ValueError(f"reserved of {len(payload)} bytes, not "
                             f"{_native.RECORD_RESERVED_SIZE}")
        self._edit(0, _lib.d88_set_record_reserved, ctypes.byref(asked),
                   payload)

    def set_disk_info(self, disk: int, *, name: Optional[_Bytes] = None,
                      media: Optional[int] = None,
                      write_protected: Optional[bool] = None) -> None:
        """Sets the disk's name (at most 16 bytes), media byte or write
        protection, those given; the others stay as they are."""
        disk = self._disk(disk)
        encoded = None if name is None else _name(name)
        media = None if media is None else _byte(media, "media")
        with self._lock:
            handle = self._open_handle()
            info = _native.DiskInfo()
            if not _lib.d88_get_disk(handle, disk, ctypes.byref(info)):
                raise self._failure(handle)
            if encoded is not None:
                info.name = encoded
            if media is not None:
                info.media = media
            if write_protected is not None:
                info.write_protected = 1 if write_protected else 0
            if not _lib.d88_set_disk_info(handle, disk, ctypes.byref(info)):
                raise self._failure(handle)

    def remove_disk(self, disk: int) -> None:
        """Removes the disk; the disks behind it move up by one."""
        self._edit(0, _lib.d88_remove_disk, self._disk(disk))

    def save(self, path: Union[str, bytes, os.PathLike[Any]]) -> None:
        """Writes the image to the file `path`, through a temporary file
        beside it that then takes its name: on a failure the file is as it
        was. OSError with the errno and the file name when it cannot be
        written."""
        encoded = os.fsencode(path)
        if b"\0" in encoded:
            raise ValueError("embedded null byte in the path")
        with self._lock:
            handle = self._open_handle()
            if _lib.d88_save(handle, encoded):
                return
            code = ctypes.get_errno()
            if _lib.d88_error(handle) != ErrorCode.IO:
                raise self._failure(handle)
        code = code or _errno.EIO
        raise OSError(code, os.strerror(code), path)

    def to_bytes(self) -> bytes:
        """The image's bytes, as save() writes them. An image opened and
        not edited gives the bytes it was read from."""
        with self._lock:
            handle = self._open_handle()
            size = _lib.d88_save_memory(handle, None, 0)
            if not size:
                if _lib.d88_error(handle) != ErrorCode.OK:
                    raise self._failure(handle)
                return b""
            dest = ctypes.create_string_buffer(size)
            if _lib.d88_save_memory(handle, dest, size) != size:
                raise self._failure(handle)
            return dest.raw

    def add_raw_disk(self, data: _Bytes, name: _Bytes = b"") -> int:
        """Appends a disk made of a raw image (sectors back to back in
        cylinder, head and sector order), whose size, one of RAW_SIZES,
        gives its geometry and media; returns its index."""
        payload = _bytes(data, "data")
        if len(payload) not in RAW_SIZES:
            raise ValueError(f"a raw image of {len(payload)} bytes: none "
                             f"of {', '.join(map(str, RAW_SIZES))}")
        return self._edit(-1, _lib.d88_add_raw_disk, payload, len(payload),
                          _name(name))
