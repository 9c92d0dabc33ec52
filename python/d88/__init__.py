"""Reads D88 floppy-disk images: every disk of a file, every record of a
track with its data, runs of sectors, and a check of the whole image.

A binding of libd88 (libd88.so.1) through ctypes, with Python's habits:
OSError for a file that cannot be opened, d88.Error for what the library
refuses or a read of the file that failed, d88.RangeError (both an
IndexError and a ValueError) for a disk or track that is not there,
ValueError for any other number out of range, bytes for data, ``with`` for
closing.

    with d88.open("game.d88") as image:
        for disk in image:
            print(disk.index, disk.name, hex(disk.media))
            for track in disk.tracks:
                for record, data in disk.read_track(track):
                    ...

What is not there is a result, not an error: [] for an absent track, b""
for a missing sector, None for a sector not found. So is a cut file: reads
return what it holds and ``image.truncated`` tells.

An Image may be shared by threads: each call into the library holds the
image's lock. A Disk reads through the image it came from.
"""
from __future__ import annotations

import ctypes
import enum
import errno as _errno
import functools
import operator
import os
import struct
import threading
from typing import (Any, Callable, Iterator, List, NamedTuple, Optional,
                    Tuple, Type, TypeVar, Union, cast)

from . import _native
from ._native import lib as _lib
from ._native import unchecked as _unchecked

__all__ = ["open", "open_bytes", "Image", "Disk", "Record", "Finding",
           "FindingKind", "Report", "Error", "ErrorCode", "RangeError",
           "MAX_TRACKS",
           "version_number", "__version__"]

__version__: str = _lib.d88_version().decode("ascii")
#: The running library's version as major * 10000 + minor * 100 + patch.
version_number: int = _lib.d88_version_number()

MAX_TRACKS = 164
_MAX_DATA = 0xFFFF  # a record's data length field is 16 bits


class ErrorCode(enum.IntEnum):
    """What the latest call on an image left (enum d88_error_code)."""
    OK = 0
    ARGUMENT = 1
    NO_SECTOR = 2
    IO = 3
    TRUNCATED = 4
    MEMORY = 5


class FindingKind(enum.IntEnum):
    """What a check of an image finds (enum d88_finding_kind)."""
    DISK_PAST_FILE_END = 1
    TRACK_OUTSIDE_DISK = 2
    TRACK_OUT_OF_ORDER = 3
    COUNTS_DISAGREE = 4
    COUNT_PAST_DISK = 5
    LENGTH_NOT_NOMINAL = 6
    STATUS_FAILED = 7
    DELETED_MARK = 8
    DUPLICATE_ID = 9
    MEDIA_MISMATCH = 10
    SIZE_NOT_A_DISK = 11


class Error(Exception):
    """A call the library refused or could not complete: ``code`` says why
    (an ErrorCode; a plain int for a code this module does not know)."""

    def __init__(self, code: int) -> None:
        super().__init__(code)
        self.code: Union[ErrorCode, int] = _known(ErrorCode, code)

    def __str__(self) -> str:
        return str(_lib.d88_error_text(self.code).decode("ascii"))


_Enum = TypeVar("_Enum", bound=enum.IntEnum)


def _known(kind: Type[_Enum], value: int) -> Union[_Enum, int]:
    try:
        return kind(value)
    except ValueError:
        return value


# The codes after which a call's result stands: what it found, nothing
# found, or what a cut file holds. Any other code raises Error.
_RESULT_CODES = (ErrorCode.OK, ErrorCode.NO_SECTOR, ErrorCode.TRUNCATED)


class Record(NamedTuple):
    """One sector record of a track as the image stores it: the ID (c, h,
    r, n), the track's count, density, deleted mark and status bytes as
    stored, the data length field, its index in the track, where its
    header starts in the file, and its disk and track."""
    c: int
    h: int
    r: int
    n: int
    # count and index hide tuple's methods of those names.
    count: int  # type: ignore[assignment]
    density: int
    deleted: int
    status: int
    length: int
    index: int  # type: ignore[assignment]
    offset: int
    disk: int
    track: int


# Records straight from the unpacked tuples: no per-field work.
_new_record = cast(Callable[[Tuple[int, ...]], Record],
                   functools.partial(tuple.__new__, Record))


def _records(raw: Any) -> List[Record]:
    """The records of `raw`, d88_record structs back to back."""
    return list(map(_new_record, _native.RECORD_FORMAT.iter_unpack(raw)))


@functools.lru_cache(maxsize=256)
def _data_format(lengths: Tuple[int, ...]) -> struct.Struct:
    # One unpack cuts a track's data into its records' bytes; tracks mostly
    # repeat a few patterns of lengths.
    return struct.Struct("".join(f"{length}s" for length in lengths))


class Finding(NamedTuple):
    """One thing a check found; ``text`` says what in English. ``disk``,
    ``track`` and ``record`` are -1 where they do not apply; ``value`` is
    the field in question."""
    kind: Union[FindingKind, int]
    text: str
    disk: int
    track: int
    record: int
    offset: int
    value: int


class Report(NamedTuple):
    """What the dump recorded of the sectors a read delivered: the first
    one whose status records a failed read, and the first whose ID its
    track holds again with other data, each (track, sector) or None."""
    failed: Optional[Tuple[int, int]]
    duplicate: Optional[Tuple[int, int]]


_NO_REPORT = Report(None, None)


class RangeError(IndexError, ValueError):
    """A disk or track number that the image does not have: an index out of
    range, and a value out of range, whichever a caller catches."""


def _index(value: int, limit: int, what: str) -> int:
    value = operator.index(value)
    if not 0 <= value < limit:
        raise RangeError(f"{what} {value} out of range (0 to {limit - 1})")
    return value


def _byte(value: int, what: str) -> int:
    value = operator.index(value)
    if not 0 <= value <= 0xFF:
        raise ValueError(f"{what} {value} out of range (0 to 255)")
    return value


def _id(c: int, h: int, r: int, n: int) -> Tuple[int, int, int, int]:
    return _byte(c, "c"), _byte(h, "h"), _byte(r, "r"), _byte(n, "n")


class Disk:
    """A disk of an image: its header fields and its tracks. ``name`` is
    the header's name as bytes (up to the first NUL), ``media`` the media
    byte, ``offset`` where the disk starts in the file, ``size`` its size
    field and ``header_size`` 688, or 672 for the older layout."""
    __slots__ = ("image", "index", "name", "media", "write_protected",
                 "offset", "size", "header_size")

    def __init__(self, image: Image, index: int, info: _native.DiskInfo):
        self.image = image
        self.index = index
        self.name: bytes = info.name
        self.media: int = info.media
        self.write_protected = bool(info.write_protected)
        self.offset: int = info.offset
        self.size: int = info.size
        self.header_size: int = info.header_size

    def __repr__(self) -> str:
        protected = " write-protected" if self.write_protected else ""
        return (f"<d88.Disk {self.index} {self.name!r} media=0x"
                f"{self.media:02x}{protected} offset={self.offset} "
                f"size={self.size} header_size={self.header_size}>")

    @property
    def header(self) -> bytes:
        """The disk's first 688 bytes as stored."""
        return self.image._disk_header(self.index)

    def track_offset(self, track: int) -> int:
        """The track's entry in the track table as stored; 0 for an absent
        track."""
        return self.image._track_offset(self.index, track)

    @property
    def tracks(self) -> List[int]:
        """The tracks that hold records, in index order."""
        return self.image._tracks(self.index)

    def records(self, track: int) -> List[Record]:
        """See Image.records."""
        return self.image.records(self.index, track)

    def read_track(self, track: int) -> List[Tuple[Record, bytes]]:
        """See Image.read_track."""
        return self.image.read_track(self.index, track)

    def find_sector(self, c: int, h: int, r: int) -> Optional[Record]:
        """See Image.find_sector."""
        return self.image.find_sector(self.index, c, h, r)


class Image:
    """An open image: made by open() or open_bytes(); use it in ``with``,
    or call close(). Iterating over it gives its disks."""

    def __init__(self, handle: int, source: str, data: Optional[bytes]):
        self._handle: Optional[int] = handle
        self._c_handle = ctypes.c_void_p(handle)  # for _unchecked calls
        self._source = source
        self._data = data  # the bytes an image from memory reads in place
        self._lock = threading.Lock()
        self._disk_count: int = _lib.d88_disk_count(handle)
        self._local = threading.local()  # each thread's latest Report
        # Room reused by every read, used only under the lock: records and
        # their lengths, and data (never less than a record's longest).
        self._record_room = self._room = 0
        self._grow(64, 64 * 1024)

    def __enter__(self) -> Image:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            _lib.d88_close(self._handle)

    def __repr__(self) -> str:
        if not self._handle:
            return f"<d88.Image {self._source} closed>"
        return f"<d88.Image {self._source}, {self._disk_count} disks>"

    def __len__(self) -> int:
        self._open_handle()
        return self._disk_count

    def __iter__(self) -> Iterator[Disk]:
        return iter(self.disks)

    def close(self) -> None:
        """Frees the library's handle; closing twice is fine."""
        with self._lock:
            if self._handle:
                _lib.d88_close(self._handle)
                self._handle = None
                self._data = None

    @property
    def closed(self) -> bool:
        return not self._handle

    def _open_handle(self) -> int:
        if not self._handle:
            raise ValueError("the image is closed")
        return self._handle

    def _raise_for(self, handle: int) -> None:
        code = _lib.d88_error(handle)
        if code not in _RESULT_CODES:
            raise Error(code)

    def _grow(self, records: int, size: int) -> None:
        if records > self._record_room:
            self._record_room = records
            self._record_array = (_native.Record * records)()
            self._record_view = memoryview(self._record_array)
            self._lengths = (ctypes.c_size_t * records)()
        if size > self._room:
            self._room = size
            self._c_room = ctypes.c_size_t(size)
            self._buffer = ctypes.create_string_buffer(size)

    def _disk(self, disk: int) -> int:
        return _index(disk, self._disk_count, "disk")

    @property
    def disks(self) -> List[Disk]:
        """The disks of the file, in order (at most 64)."""
        found = []
        with self._lock:
            handle = self._open_handle()
            for index in range(self._disk_count):
                info = _native.DiskInfo()
                if not _lib.d88_get_disk(handle, index, ctypes.byref(info)):
                    raise Error(_lib.d88_error(handle))
                found.append(Disk(self, index, info))
        return found

    @property
    def more_disks(self) -> bool:
        """True when a further disk follows the 64th, which is not read."""
        with self._lock:
            return bool(_lib.d88_more_disks(self._open_handle()))

    @property
    def read_failed(self) -> bool:
        """True when a read of the file failed since it was opened."""
        with self._lock:
            return bool(_lib.d88_read_failed(self._open_handle()))

    @property
    def truncated(self) -> bool:
        """True when a read needed bytes that a cut file lacks."""
        with self._lock:
            return bool(_lib.d88_truncated(self._open_handle()))

    def _disk_header(self, disk: int) -> bytes:
        disk = self._disk(disk)
        header = ctypes.create_string_buffer(688)
        with self._lock:
            handle = self._open_handle()
            if not _lib.d88_disk_header(handle, disk, header):
                raise Error(_lib.d88_error(handle))
        return header.raw

    def _track_offset(self, disk: int, track: int) -> int:
        disk = self._disk(disk)
        track = _index(track, MAX_TRACKS, "track")
        with self._lock:
            handle = self._open_handle()
            offset = int(_lib.d88_track_offset(handle, disk, track))
            self._raise_for(handle)
        return offset

    def _tracks(self, disk: int) -> List[int]:
        disk = self._disk(disk)
        present = []
        with self._lock:
            handle = self._open_handle()
            for track in range(MAX_TRACKS):
                if _lib.d88_track_records(handle, disk, track, None, 0) > 0:
                    present.append(track)
                else:
                    self._raise_for(handle)
        return present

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
                if code == ErrorCode.ARGUMENT:
                    # Too little room for the data: the sum of the data
                    # lengths always is enough.
                    need = sum(r.length for r in self._record_array[:total])
                    if need > self._room:
                        self._grow(0, need)
                        continue
                if code not in _RESULT_CODES:
                    raise Error(code)
                break
            if not total:
                return []
            data = _data_format(tuple(self._lengths[:total])).unpack_from(
                self._buffer)
            return list(zip(map(_new_record, _native.RECORD_FORMAT.iter_unpack(
                self._record_view[:total])), data))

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

    def check(self) -> List[Finding]:
        """What a check of every disk, track and record finds."""
        with self._lock:
            handle = self._open_handle()
            total = _lib.d88_check(handle, None, 0)
            array = (_native.Finding * total)()
            total = min(_lib.d88_check(handle, array, total), total)
        return [Finding(_known(FindingKind, f.kind), _finding_text(f.kind),
                        f.disk, f.track, f.record, f.offset, f.value)
                for f in array[:total]]


@functools.lru_cache(maxsize=None)
def _finding_text(kind: int) -> str:
    return str(_lib.d88_finding_text(kind).decode("ascii"))


def open(path: Union[str, bytes, os.PathLike[Any]]) -> Image:
    """Opens the image file `path`. OSError with the errno and the file
    name when it cannot: FileNotFoundError, IsADirectoryError,
    PermissionError, ESPIPE for a pipe, ..."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError("embedded null byte in the path")
    handle = _lib.d88_open(encoded)
    if not handle:
        code = ctypes.get_errno() or _errno.EIO
        raise OSError(code, os.strerror(code), path)
    return Image(handle, repr(os.fsdecode(encoded)), None)


def open_bytes(data: Union[bytes, bytearray, memoryview]) -> Image:
    """An image over `data` (bytes or any bytes-like object). Bytes are read
    in place and kept alive by the image; anything else is copied first,
    since the image needs them unchanged until it is closed."""
    kept = data if type(data) is bytes else bytes(data)
    handle = _lib.d88_open_memory(kept, len(kept))
    if not handle:
        raise MemoryError("no memory for the image")
    return Image(handle, f"from {len(kept)} bytes", kept)
