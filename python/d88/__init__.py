"""Reads and writes D88 floppy-disk images: every disk of a file, every
record of a track with its data, runs of sectors, a check of the whole
image, and edits saved to a file or to bytes.

A binding of libd88 (libd88.so.1) through ctypes, with Python's habits:
OSError for a file that cannot be opened or saved, d88.Error for what the
library refuses or a read of the file that failed (d88.GeometryError, with
the sector at fault, for a disk that is no raw image), d88.RangeError
(both an IndexError and a ValueError) for a disk or track that is not
there, ValueError for any other number out of range, bytes for data,
``with`` for closing.

    with d88.open("game.d88") as image:
        for disk in image:
            print(disk.index, disk.name, hex(disk.media))
            for track in disk.tracks:
                for record, data in disk.read_track(track):
                    ...

What is not there is a result, not an error: [] for an absent track, b""
for a missing sector, None for a sector not found. So is a cut file: reads
return what it holds and ``image.truncated`` tells.

Any image, opened or made by new(), can be edited; an edit never changes
the file or the bytes it was opened from, only what save() and to_bytes()
then give. An edit the library refuses raises d88.Error and leaves the
image as it was:

    image = d88.new()
    disk = image.add_disk(name=b"BLANK", media=0x00)
    image.format_disk(disk, tracks=80, sectors=16, n=1)
    image.write_sector(disk, 0, 0, 0, 1, 1, boot_sector)
    image.save("blank.d88")

An Image may be shared by threads: each call into the library holds the
image's lock. A Disk reads through the image it came from.
"""
from __future__ import annotations

import ctypes
import enum
import errno as _errno
import functools
import hashlib
import operator
import os
import struct
import threading
from typing import (Any, Callable, Iterator, List, Mapping, NamedTuple,
                    Optional, Sequence, Tuple, Type, TypeVar, Union, cast)

from . import _native
from ._native import lib as _lib
from ._native import unchecked as _unchecked

__all__ = ["open", "open_bytes", "new", "merge", "Image", "Disk", "Record",
           "Finding", "FindingKind", "Report", "Error", "ErrorCode",
           "GeometryError", "RangeError", "MergeWhat", "MergedSector",
           "MergeReport", "MAX_TRACKS", "RAW_SIZES",
           "version_number", "__version__"]

__version__: str = _lib.d88_version().decode("ascii")
#: The running library's version as major * 10000 + minor * 100 + patch.
version_number: int = _lib.d88_version_number()

MAX_TRACKS = 164
_MAX_DATA = 0xFFFF  # a record's data length field is 16 bits
_MAX_NAME = 16  # a disk's name in its header
#: The sizes of the raw images add_raw_disk() takes and disk_raw() gives.
RAW_SIZES = (327680, 655360, 737280, 1228800, 1261568, 1474560)


class ErrorCode(enum.IntEnum):
    """What the latest call on an image left (enum d88_error_code)."""
    OK = 0
    ARGUMENT = 1
    NO_SECTOR = 2
    IO = 3
    TRUNCATED = 4
    MEMORY = 5
    GEOMETRY = 6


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


class GeometryError(Error):
    """A disk whose sectors do not fit a raw image's layout (code
    GEOMETRY): ``sector`` is the first sector at fault, a Record with its
    disk, track and ID (index -1 for a sector that is missing, its other
    fields 0), or None where the library named none."""

    def __init__(self, code: int, sector: Optional[Record]) -> None:
        super().__init__(code)
        self.sector = sector

    def __str__(self) -> str:
        text = super().__str__()
        s = self.sector
        if s is None:
            return text
        what = "missing" if s.index < 0 else "at fault"
        return (f"{text}: disk {s.disk}, track {s.track}, sector C {s.c} "
                f"H {s.h} R {s.r} N {s.n} {what}")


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


def _number(value: int, low: int, high: int, what: str) -> int:
    value = operator.index(value)
    if not low <= value <= high:
        raise ValueError(f"{what} {value} out of range ({low} to {high})")
    return value


_Bytes = Union[bytes, bytearray, memoryview]


def _bytes(data: _Bytes, what: str, limit: Optional[int] = None) -> bytes:
    # memoryview, not bytes(): bytes(5) would be five zero bytes.
    try:
        copied = memoryview(data).tobytes()
    except TypeError:
        raise TypeError(f"{what} must be bytes-like, not "
                        f"{type(data).__name__}") from None
    if limit is not None and len(copied) > limit:
        raise ValueError(f"{what} of {len(copied)} bytes is too long "
                         f"(at most {limit})")
    return copied


def _name(name: _Bytes) -> bytes:
    encoded = _bytes(name, "name", _MAX_NAME)
    if b"\0" in encoded:
        raise ValueError("embedded null byte in the name")
    return encoded


# What set_track reads of a record, with the value of each one left out
# (None: it must be given; count defaults to the number of records).
_WRITTEN_FIELDS = {"c": None, "h": None, "r": None, "n": None,
                   "count": None, "density": 0, "deleted": 0, "status": 0}


def _written_records(records: Sequence[Union[Record, Mapping[str, int]]],
                     data: Sequence[_Bytes]) -> Tuple[Any, Any, List[Any]]:
    """The d88_record array, the data pointers and the buffers they point
    into (to keep alive) for d88_set_track."""
    if len(records) != len(data):
        raise ValueError(f"{len(records)} records but {len(data)} data")
    total = len(records)
    array = (_native.Record * total)()
    pointers = (ctypes.c_void_p * total)()
    kept = []
    for i, (given, each) in enumerate(zip(records, data)):
        if isinstance(given, Record):
            fields: Mapping[str, int] = given._asdict()
        elif isinstance(given, Mapping):
            fields = given
            unknown = set(fields) - set(Record._fields)
            if unknown:
                raise TypeError(f"record {i}: no field "
                                f"{', '.join(sorted(unknown))}")
        else:
            raise TypeError(f"record {i} must be a d88.Record or a mapping, "
                            f"not {type(given).__name__}")
        values = {}
        for field, default in _WRITTEN_FIELDS.items():
            value = fields.get(field, default)
            if value is None:
                if field != "count":
                    raise TypeError(f"record {i} has no {field!r}")
                value = total
            values[field] = (_number(value, 0, 0xFFFF, f"record {i}'s count")
                             if field == "count"
                             else _byte(value, f"record {i}'s {field}"))
        payload = _bytes(each, f"record {i}'s data", _MAX_DATA)
        array[i] = _native.Record(length=len(payload), **values)
        if payload:
            buffer = (ctypes.c_char * len(payload)).from_buffer_copy(payload)
            kept.append(buffer)
            pointers[i] = ctypes.addressof(buffer)
    return array, pointers, kept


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
    """An open image: made by open(), open_bytes() or new(); use it in
    ``with``, or call close(). Iterating over it gives its disks."""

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

    def _failure(self, handle: int) -> Error:
        """The error of the latest call on `handle`, as an exception."""
        code = _lib.d88_error(handle)
        if code != ErrorCode.GEOMETRY:
            return Error(code)
        at = _native.Record()
        named = _lib.d88_error_sector(handle, ctypes.byref(at))
        return GeometryError(code, _records(bytes(at))[0] if named else None)

    def _edit(self, failed: int, function: Callable[..., int],
              *arguments: Any) -> int:
        """`function(handle, *arguments)`, raising the error where it
        returns `failed`; the disks counted again after it."""
        with self._lock:
            handle = self._open_handle()
            result = function(handle, *arguments)
            if result == failed:
                raise self._failure(handle)
            self._disk_count = _lib.d88_disk_count(handle)
            return result

    # Editing. Each call raises d88.Error (with the image as it was) for
    # what the library refuses: a cut disk (TRUNCATED), a 65th disk
    # (ARGUMENT). Disk objects made before an edit keep the fields they
    # were made with.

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

    def copy_disk_from(self, source: Image, disk: int) -> int:
        """Appends a copy of disk `disk` of `source` (this image or
        another) as stored, and returns its index."""
        if not isinstance(source, Image):
            raise TypeError(f"source must be a d88.Image, not "
                            f"{type(source).__name__}")
        disk = source._disk(disk)
        if source is self:
            return self._edit(-1, _lib.d88_copy_disk, self._handle, disk)
        # Both locks, always in the same order: two threads copying each
        # way between two images cannot wait on each other.
        first, second = sorted((self, source), key=id)
        with first._lock, second._lock:
            source_handle = source._open_handle()
            handle = self._open_handle()
            copied: int = _lib.d88_copy_disk(handle, source_handle, disk)
            if copied < 0:
                raise self._failure(handle)
            self._disk_count = _lib.d88_disk_count(handle)
            return copied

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


def new() -> Image:
    """A new image of no disks, to add disks to and save."""
    handle = _lib.d88_new()
    if not handle:
        raise MemoryError("no memory for the image")
    return Image(handle, "new", None)


def open_bytes(data: Union[bytes, bytearray, memoryview]) -> Image:
    """An image over `data` (bytes or any bytes-like object). _Bytes are read
    in place and kept alive by the image; anything else is copied first,
    since the image needs them unchanged until it is closed."""
    kept = data if type(data) is bytes else bytes(data)
    handle = _lib.d88_open_memory(kept, len(kept))
    if not handle:
        raise MemoryError("no memory for the image")
    return Image(handle, f"from {len(kept)} bytes", kept)


class MergeWhat(enum.IntEnum):
    """What a merge made of a sector it reports."""
    MENDED = 1    # taken from a dump other than the first
    CONFLICT = 2  # good copies differ: the one most of them hold taken
    BAD = 3       # no dump holds a good copy


class MergedSector(NamedTuple):
    what: MergeWhat
    disk: int
    track: int
    c: int
    h: int
    r: int
    n: int
    taken: int              # the dump whose copy was taken, from 0
    good: Tuple[int, ...]   # the dumps that hold a good copy


class MergeReport(NamedTuple):
    sectors: List[MergedSector]  # every sector mended, in conflict or bad
    total: int                   # the sectors of every disk
    mended: int
    conflicts: int
    bad: int


def merge(dumps: Sequence[Image]) -> Tuple[Image, MergeReport]:
    """Merges several dumps of one disk (2 to 64 images, disk i of each
    matched with disk i of the others) sector by sector on each dump's
    verdict, as d88_merge does (d88(3)): the merged image and what the
    merge did. d88.GeometryError, naming the place, for dumps of another
    geometry; ValueError for fewer than 2 dumps."""
    images = list(dumps)
    if not 2 <= len(images) <= 64:
        raise ValueError(f"{len(images)} dumps: a merge takes 2 to 64")
    unique = sorted({id(image): image for image in images}.values(), key=id)
    for image in unique:
        image._lock.acquire()
    try:
        handles = (ctypes.c_void_p * len(images))(
            *[image._open_handle() for image in images])
        report = ctypes.c_void_p()
        merged = _lib.d88_merge(handles, len(images), ctypes.byref(report))
        if not merged:
            raise images[0]._failure(images[0]._open_handle())
        try:
            sectors = []
            entry = _native.MergeSector()
            for i in range(_lib.d88_merge_count(report)):
                _lib.d88_merge_entry(report, i, ctypes.byref(entry))
                sectors.append(MergedSector(
                    MergeWhat(entry.what), entry.disk, entry.track, entry.c,
                    entry.h, entry.r, entry.n, entry.taken,
                    tuple(d for d in range(len(images))
                          if entry.good >> d & 1)))
            totals = _native.MergeSummary()
            _lib.d88_merge_totals(report, ctypes.byref(totals))
        finally:
            _lib.d88_merge_free(report)
    finally:
        for image in unique:
            image._lock.release()
    return (Image(merged, f"merged from {len(images)} dumps", None),
            MergeReport(sectors, totals.sectors, totals.mended,
                        totals.conflicts, totals.bad))
