"""The checks of the numbers and bytes given to the module before they
reach C, and the arrays set_track passes to it."""
from __future__ import annotations

import ctypes
import operator
from typing import Any, List, Mapping, Optional, Sequence, Tuple, Union

from . import _native
from ._errors import RangeError
from ._results import Record

_MAX_DATA = 0xFFFF  # a record's data length field is 16 bits
_MAX_NAME = 16  # a disk's name in its header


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
