"""What reads and checks give: records, findings and reports, and the
unpacking of records and data from the library's buffers."""
from __future__ import annotations

import enum
import functools
import struct
from typing import (Any, Callable, List, NamedTuple, Optional, Tuple, Type,
                    Union, cast)

from . import _native
from ._native import lib as _lib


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
    TRAILING_ZEROS = 12
    NOT_AN_IMAGE = 13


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
# tuple.__new__ as map calls it with two iterables, (Record, fields): a
# tenth of a microsecond a track less than _new_record's partial.
_make_record = cast(Callable[[Type[Record], Tuple[int, ...]], Record],
                    tuple.__new__)
# The fields of d88_record structs back to back, a tuple for each.
_unpack_records = _native.RECORD_FORMAT.iter_unpack


def _records(raw: Any) -> List[Record]:
    """The records of `raw`, d88_record structs back to back."""
    return list(map(_new_record, _unpack_records(raw)))


@functools.lru_cache(maxsize=256)
def _data_format(lengths: bytes) -> struct.Struct:
    """The struct that cuts a track's data into its records' bytes, for the
    lengths d88_read_track gave: its size_t array as bytes, which hash
    faster than a tuple of ints. Tracks mostly repeat a few patterns."""
    sizes = memoryview(lengths).cast("N")  # native size_t
    return struct.Struct("".join(f"{length}s" for length in sizes))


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


@functools.lru_cache(maxsize=None)
def _finding_text(kind: int) -> str:
    return str(_lib.d88_finding_text(kind).decode("ascii"))


class Report(NamedTuple):
    """What the dump recorded of the sectors a read delivered: the first
    one whose status records a failed read, and the first whose ID its
    track holds again with other data, each (track, sector) or None."""
    failed: Optional[Tuple[int, int]]
    duplicate: Optional[Tuple[int, int]]


_NO_REPORT = Report(None, None)
