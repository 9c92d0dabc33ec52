"""An image's reads: records, whole tracks, sectors and runs of them,
what the dump recorded of a read, a disk as a raw image and its hash."""
from __future__ import annotations

import ctypes
import hashlib
import operator
import struct
from itertools import repeat
from typing import Any, List, Optional, Tuple

from . import _native
from ._arguments import _MAX_DATA, _byte, _id, _index
from ._errors import _RESULT_CODES, Error, ErrorCode
from ._handle import _Handle
from ._native import MAX_TRACKS
from ._native import lib as _lib
from ._native import unchecked as _unchecked
from ._results import (_NO_REPORT, Record, Report, _data_format, _make_record,
                       _records, _unpack_records)


class _Reads(_Handle):
    """The reads of an image, which Image has."""

    def records(self, disk: int, track: int) -> List[Record]:
        """Every record of the track in file order, duplicates included; []
        for an absent or empty track, and the records before the cut where
        the file ends inside the track."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        with self._lock:
            handle = self._open_handle()
            while True:
                room = self._record_room
                total = _lib.d88_track_records(handle, disk, track,
                                               self._record_array, room)
                if total <= room:
                    break
                self._grow(total, 0)
            self._raise_for(handle)
            return _records(self._record_view[:total])

    def read_track(self, disk: int, track: int) -> List[Tuple[Record, bytes]]:
        """Every record of the track as records() gives them, each with its
        data as read_record() gives it, in one call into the library."""
        # The checks of _index, at the cost of two comparisons for a plain
        # int in range: a scan calls this once per track.
        if type(disk) is not int or not 0 <= disk < self._disk_count:
            disk = self._disk(disk)
        if type(track) is not int or not 0 <= track < MAX_TRACKS:
            track = _index(track, MAX_TRACKS, "track")
        with self._lock:
            if not self._handle:
                raise ValueError("the image is closed")
            handle = self._c_handle
            while True:
                room = self._record_room
                total = _unchecked.d88_read_track(
                    handle, disk, track, self._record_array, self._lengths,
                    room, self._buffer, self._c_room)
                code = _unchecked.d88_error(handle)
                if total > room:
                    self._grow(total, 0)
                    continue
                if code:  # OK, the common case, is 0
                    if code == ErrorCode.ARGUMENT:
                        # Too little room for the data: the sum of the data
                        # lengths always is enough.
                        need = sum(r.length
                                   for r in self._record_array[:total])
                        if need > self._room:
                            self._grow(0, need)
                            continue
                    if code not in _RESULT_CODES:
                        raise Error(code)
                break
            if not total:
                return []
            data = _data_format(self._lengths_view[:total].tobytes())
            records = map(_make_record, repeat(Record),
                          _unpack_records(self._record_view[:total]))
            return list(zip(records, data.unpack_from(self._buffer)))

    def find_sector(self, disk: int, c: int, h: int,
                    r: int) -> Optional[Record]:
        """The first record of the disk with this C, H and R, whatever its
        N, searching its tracks in order; None when there is none."""
        disk = self._disk(disk)
        c, h, r = _byte(c, "c"), _byte(h, "h"), _byte(r, "r")
        found = _native.Record()
        with self._lock:
            handle = self._open_handle()
            if not _lib.d88_find_sector(handle, disk, c, h, r,
                                        ctypes.byref(found)):
                self._raise_for(handle)
                return None
        return _records(bytes(found))[0]

    def read_sector(self, disk: int, track: int, c: int, h: int, r: int,
                    n: int) -> bytes:
        """The data of the first record with this ID on the track; b""
        when the track holds none. The report of what was read is
        last_report."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        c, h, r, n = _id(c, h, r, n)
        with self._lock:
            handle = self._open_handle()
            got = _lib.d88_read_sector(handle, disk, track, c, h, r, n,
                                       self._buffer, _MAX_DATA)
            self._raise_for(handle)
            self._keep_report(handle)
            return ctypes.string_at(self._buffer, got)

    def read_sectors(self, disk: int, track: int, c: int, h: int, r: int,
                     n: int, first: int, last: int, total: int) -> bytes:
        """`total` bytes of consecutive sectors from sector (c, h, r, n) of
        the track: numbers step from `first` to `last`, then go on at
        `first` on the next track (head 0 to 1, or head 1 to head 0 of the
        next cylinder). Shorter where a sector is missing or short: the
        whole sectors before it. The report of what was read is
        last_report."""
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        c, h, r, n = _id(c, h, r, n)
        first, last = _byte(first, "first"), _byte(last, "last")
        total = operator.index(total)
        # The library reads a run of at most 2 GiB.
        if not 0 <= total <= 0x7FFFFFFF:
            raise ValueError(f"total {total} out of range (0 to 2**31 - 1)")
        with self._lock:
            handle = self._open_handle()
            dest = (self._buffer if total <= self._room
                    else ctypes.create_string_buffer(total))
            got = _lib.d88_read_sectors(handle, disk, track, c, h, r, n,
                                        first, last, dest, total)
            self._raise_for(handle)
            self._keep_report(handle)
            return ctypes.string_at(dest, got)

    def _keep_report(self, handle: int) -> None:
        report = _native.Report()
        _lib.d88_last_report(handle, ctypes.byref(report))
        self._local.report = Report(
            None if report.failed_track < 0
            else (report.failed_track, report.failed_sector),
            None if report.duplicate_track < 0
            else (report.duplicate_track, report.duplicate_sector))

    @property
    def last_report(self) -> Report:
        """What the dump recorded of the sectors that this thread's latest
        read_sector or read_sectors on the image delivered."""
        return getattr(self._local, "report", _NO_REPORT)

    def read_record(self, record: Record) -> bytes:
        """The data of `record`, as records(), read_track() or
        find_sector() gave it: its data length, or what the file and its
        disk hold of it."""
        try:
            asked = _native.Record.from_buffer_copy(
                _native.RECORD_FORMAT.pack(*record))
        except struct.error as error:
            raise ValueError(f"not a record of this module: {error}") \
                from None
        length = ctypes.c_size_t()
        with self._lock:
            handle = self._open_handle()
            data = _lib.d88_record_data(handle, ctypes.byref(asked),
                                        ctypes.byref(length))
            self._raise_for(handle)
            return ctypes.string_at(data, length.value) if data else b""

    def disk_raw(self, disk: int) -> bytes:
        """The disk as a raw image: its sectors back to back in cylinder,
        head and sector order. d88.GeometryError, naming the first sector
        at fault, for a disk that holds no geometry of RAW_SIZES (a sector
        missing, doubled, of another size or of a failed read)."""
        disk = self._disk(disk)
        with self._lock:
            handle = self._open_handle()
            size = _lib.d88_disk_raw(handle, disk, None, 0)
            if not size:
                raise self._failure(handle)
            dest = ctypes.create_string_buffer(size)
            if _lib.d88_disk_raw(handle, disk, dest, size) != size:
                raise self._failure(handle)
            return dest.raw

    def content_hash(self, disk: int, algorithm: str = "sha1") -> str:
        """The hex digest of the disk's content: its sectors' IDs, data
        lengths and data track by track, each track's sorted, without its
        name, write protection, media, counts, density, deleted marks and
        status. Two dumps of the same sectors hash alike. `algorithm` is
        any of hashlib's."""
        disk = self._disk(disk)
        digest = hashlib.new(algorithm)
        raised: List[BaseException] = []

        def take(data: Optional[int], size: int, _context: Any) -> None:
            if data and size and not raised:
                try:
                    digest.update(ctypes.string_at(data, size))
                except BaseException as error:  # ctypes would only print it
                    raised.append(error)

        sink = _native.CONTENT_SINK(take)  # alive until the call returns
        with self._lock:
            handle = self._open_handle()
            done = _lib.d88_disk_content(handle, disk, sink, None)
            if raised:
                raise raised[0]
            if not done:
                raise self._failure(handle)
        return digest.hexdigest()
