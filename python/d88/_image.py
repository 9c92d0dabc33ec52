"""The image and its disks: opening a file or bytes, making a new image,
the disks and their tracks, copies of disks between images, the check."""
from __future__ import annotations

import ctypes
import errno as _errno
import os
from typing import Any, Iterator, List, Optional, Tuple, Union

from . import _native
from ._arguments import _index
from ._errors import Error, _known
from ._fs import FileSystem, FsKind, _open_fs
from ._native import DISK_HEADER_SIZE, MAX_TRACKS
from ._native import lib as _lib
from ._reads import _Reads
from ._results import Finding, FindingKind, Record, _finding_text
from ._writes import _Writes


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

    def fs(self, kind: int = FsKind.AUTO) -> FileSystem:
        """See Image.fs."""
        return self.image.fs(self.index, kind)


class Image(_Reads, _Writes):
    """An open image: made by open(), open_bytes() or new(); use it in
    ``with``, or call close(). Iterating over it gives its disks."""

    def __enter__(self) -> Image:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __repr__(self) -> str:
        if not self._handle:
            return f"<d88.Image {self._source} closed>"
        return f"<d88.Image {self._source}, {self._disk_count} disks>"

    def __len__(self) -> int:
        self._open_handle()
        return self._disk_count

    def __iter__(self) -> Iterator[Disk]:
        return iter(self.disks)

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
        header = ctypes.create_string_buffer(DISK_HEADER_SIZE)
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

    def fs(self, disk: int, kind: int = FsKind.AUTO) -> FileSystem:
        """The file system of disk `disk`: of `kind`, or with FsKind.AUTO
        whichever the disk holds. d88.Error with ErrorCode.NO_FS where there
        is none (or not the kind asked for)."""
        return _open_fs(self, disk, kind)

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
