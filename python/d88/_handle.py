"""The library's handle of an image, with its lock and the room that
reads reuse, and the calls every part of an image makes through it."""
from __future__ import annotations

import ctypes
import threading
from typing import Any, Callable, Optional

from . import _native
from ._arguments import _index
from ._errors import _RESULT_CODES, Error, ErrorCode, GeometryError
from ._native import lib as _lib
from ._results import _records


class _Handle:
    """An image's handle and what goes with it; Image is made of this and
    of its reads and edits."""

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

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            _lib.d88_close(self._handle)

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
            self._lengths_view = memoryview(self._lengths)
        if size > self._room:
            self._room = size
            self._c_room = ctypes.c_size_t(size)
            self._buffer = ctypes.create_string_buffer(size)

    def _disk(self, disk: int) -> int:
        return _index(disk, self._disk_count, "disk")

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
