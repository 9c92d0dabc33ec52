"""The files of a disk's own file system (d88_fs.h): N88-BASIC, Hu-BASIC,
FAT12, CP/M and F-BASIC, listed and read through an image."""
from __future__ import annotations

import ctypes
import datetime
import enum
from typing import TYPE_CHECKING, Iterator, List, NamedTuple, Optional, Union

from . import _native
from ._errors import Error, ErrorCode, _known
from ._native import lib as _lib

if TYPE_CHECKING:
    from ._image import Image


class FsKind(enum.IntEnum):
    """A kind of file system (enum d88_fs_kind); AUTO: whichever it is."""
    AUTO = 0
    N88 = 1
    HUBASIC = 2
    FAT12 = 3
    CPM = 4
    FBASIC = 5


class FileType(enum.IntEnum):
    """What a file is, for every kind alike (enum d88_fs_type)."""
    DATA = 0
    BASIC = 1
    TEXT = 2
    MACHINE = 3
    DIRECTORY = 4


class FileState(enum.IntEnum):
    """How whole a file's bytes are (enum d88_fs_state)."""
    COMPLETE = 0
    FAILED = 1
    TWICE = 2
    BROKEN = 3


class FileFlag(enum.IntFlag):
    """A file's attributes, for every kind alike."""
    READ_ONLY = 0x01
    HIDDEN = 0x02
    SYSTEM = 0x04
    PROTECTED = 0x08


class FsFindingKind(enum.IntEnum):
    """What a check of a file system finds (enum d88_fs_finding_kind)."""
    FAT_COPIES_DIFFER = 1
    CLUSTER_LOST = 2
    CLUSTER_SHARED = 3
    CLUSTER_PAST_DISK = 4
    CHAIN_LOOP = 5
    ENTRY_NOWHERE = 6
    FILE_ON_FAILED_SECTOR = 7
    SECTOR_MISSING = 8


class BadSector(NamedTuple):
    """A sector at fault: its track and ID."""
    track: int
    c: int
    h: int
    r: int
    n: int


class Entry(NamedTuple):
    """A file or directory. ``name`` and ``extension`` are decoded from the
    machine's character set; ``name_bytes`` are the fields as stored.
    ``path`` is how find() takes it (DIR/NAME.EXT). ``size`` is its bytes
    (``size_stored``: the entry's own count). ``load_address``,
    ``exec_address``, ``date`` and ``user`` are None where the kind keeps
    none. ``bad_sectors`` are the first of ``bad_count`` sectors at
    fault."""
    index: int
    path: str
    name: str
    extension: str
    name_bytes: bytes
    type: Union[FileType, int]
    flags: FileFlag
    stored: int
    stored2: int
    size: int
    size_stored: bool
    load_address: Optional[int]
    exec_address: Optional[int]
    date: Optional[datetime.datetime]
    user: Optional[int]
    parent: Optional[int]
    state: Union[FileState, int]
    bad_count: int
    bad_sectors: List[BadSector]


class FsFinding(NamedTuple):
    """One thing a check found; ``entry`` and ``cluster`` are None where
    they do not apply, ``sector`` where no sector is named."""
    kind: Union[FsFindingKind, int]
    text: str
    entry: Optional[int]
    cluster: Optional[int]
    value: int
    sector: Optional[BadSector]


def _date(e: _native.FsEntry) -> Optional[datetime.datetime]:
    if not e.has_date:
        return None
    try:
        return datetime.datetime(e.year, e.month, e.day, e.hour, e.minute,
                                 e.second)
    except ValueError:  # a date the entry holds that no calendar has
        return None


class FileSystem:
    """The file system of one disk of an image, made by Image.fs(); its
    entries are read once, when it is made. Use it in ``with``, or call
    close(), before the image is closed or the disk edited."""

    def __init__(self, image: Image, disk: int, handle: int) -> None:
        self.image = image
        self.disk = disk
        self._fs: Optional[int] = handle
        self.kind: Union[FsKind, int] = _known(FsKind,
                                               _lib.d88_fs_kind(handle))
        self.entries = self._entries(handle)

    def __enter__(self) -> FileSystem:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __del__(self) -> None:
        self.close()

    def __repr__(self) -> str:
        kind = getattr(self.kind, "name", self.kind)
        return (f"<d88.FileSystem {kind} of disk {self.disk}, "
                f"{len(self.entries)} entries>")

    def __len__(self) -> int:
        return len(self.entries)

    def __iter__(self) -> Iterator[Entry]:
        return iter(self.entries)

    def __getitem__(self, index: int) -> Entry:
        return self.entries[index]

    def close(self) -> None:
        """Frees the library's handle; closing twice is fine."""
        # d88_fs_close frees the handle alone, touching no image: no lock,
        # so that the collector may call it at any time.
        handle, self._fs = getattr(self, "_fs", None), None
        if handle:
            _lib.d88_fs_close(handle)

    def _handle(self) -> int:
        if not self._fs:
            raise ValueError("the file system is closed")
        self.image._open_handle()
        return self._fs

    def _entries(self, handle: int) -> List[Entry]:
        out: List[Entry] = []
        entry = _native.FsEntry()
        for i in range(_lib.d88_fs_count(handle)):
            if not _lib.d88_fs_get_entry(handle, i, ctypes.byref(entry)):
                raise Error(_lib.d88_error(self.image._open_handle()))
            name = entry.name.decode("utf-8")
            extension = entry.extension.decode("utf-8")
            base = f"{name}.{extension}" if extension else name
            parent = entry.parent if entry.parent >= 0 else None
            path = base if parent is None else f"{out[parent].path}/{base}"
            bad = [BadSector(s.track, s.c, s.h, s.r, s.n)
                   for s in entry.bad[:min(entry.bad_count, len(entry.bad))]]
            addresses = bool(entry.has_addresses)
            out.append(Entry(
                i, path, name, extension,
                bytes(entry.name_bytes[:entry.name_length]),
                _known(FileType, entry.type), FileFlag(entry.flags & 0x0F),
                entry.stored, entry.stored2, entry.size,
                bool(entry.size_stored),
                entry.load_address if addresses else None,
                entry.exec_address if addresses else None, _date(entry),
                entry.user if entry.user >= 0 else None, parent,
                _known(FileState, entry.state), entry.bad_count, bad))
        return out

    def find(self, path: str) -> Optional[Entry]:
        """The entry at `path` (NAME.EXT, DIR/NAME.EXT; ASCII letters in
        either case), or None."""
        encoded = path.encode("utf-8")
        if b"\0" in encoded:
            raise ValueError("embedded null byte in the path")
        with self.image._lock:
            found = _lib.d88_fs_find(self._handle(), encoded)
        return self.entries[found] if found >= 0 else None

    def read(self, entry: Union[Entry, int]) -> bytes:
        """The bytes of a file, as its allocation holds them. A sector
        missing reads as zeros (d88.Error is not raised: the entry's state
        tells); a read of the file that failed raises d88.Error."""
        index = entry.index if isinstance(entry, Entry) else entry
        if not 0 <= index < len(self.entries):
            raise IndexError(f"no entry {index}")
        if self.entries[index].type == FileType.DIRECTORY:
            raise ValueError(f"{self.entries[index].path} is a directory")
        with self.image._lock:
            handle = self._handle()
            size = _lib.d88_fs_read(handle, index, None, 0)
            room = ctypes.create_string_buffer(max(size, 1))
            got = _lib.d88_fs_read(handle, index, room, size)
            code = _lib.d88_error(self.image._open_handle())
        if code not in (ErrorCode.OK, ErrorCode.NO_SECTOR,
                        ErrorCode.TRUNCATED) or got != size:
            raise Error(code)
        return room.raw[:size]

    def check(self) -> List[FsFinding]:
        """What the listing found: FAT copies that disagree, clusters lost,
        shared or past the disk, loops, files on failed sectors, ..."""
        with self.image._lock:
            handle = self._handle()
            total = max(_lib.d88_fs_check(handle, None, 0), 0)
            array = (_native.FsFinding * total)()
            total = min(max(_lib.d88_fs_check(handle, array, total), 0),
                        total)
        return [FsFinding(
            _known(FsFindingKind, f.kind),
            _lib.d88_fs_finding_text(f.kind).decode("ascii"),
            f.entry if f.entry >= 0 else None,
            f.cluster if f.cluster >= 0 else None, f.value,
            BadSector(f.sector.track, f.sector.c, f.sector.h, f.sector.r,
                      f.sector.n) if f.sector.track >= 0 else None)
            for f in array[:total]]


def _open_fs(image: Image, disk: int, kind: int) -> FileSystem:
    disk = image._disk(disk)
    kind = int(kind)
    if kind not in set(FsKind):
        raise ValueError(f"kind must be a d88.FsKind, not {kind}")
    with image._lock:
        handle = image._open_handle()
        fs = _lib.d88_fs_open(handle, disk, kind)
        if not fs:
            raise Error(_lib.d88_error(handle))
        try:
            return FileSystem(image, disk, fs)
        except BaseException:
            _lib.d88_fs_close(fs)
            raise
