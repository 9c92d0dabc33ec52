"""Reads D88 floppy-disk images: every disk of a file, every record of a
track, every sector's data, and a check of the whole image.

A thin binding of libd88 (libd88.so.1) through ctypes: the library's
results become Python's habits (OSError for a file that cannot be opened,
IndexError for a disk or track out of range, bytes for data, ``with`` for
closing) and nothing else is added.

    with d88.open("game.d88") as image:
        for index, disk in enumerate(image.disks):
            print(index, disk.name, hex(disk.media))
            for record in image.records(index, 0):
                data = image.read_record(record)
"""
import ctypes
import ctypes.util
import os
from dataclasses import dataclass

__all__ = ["open", "open_bytes", "Image", "Disk", "Record", "Finding",
           "__version__"]

MAX_TRACKS = 164


def _load():
    # D88_LIBRARY names the library outright; otherwise the system's
    # loader looks for the SONAME (LD_LIBRARY_PATH, the ldconfig cache).
    names = [os.environ.get("D88_LIBRARY"), "libd88.so.1",
             ctypes.util.find_library("d88")]
    errors = []
    for name in names:
        if not name:
            continue
        try:
            return ctypes.CDLL(name)
        except OSError as error:
            errors.append(str(error))
    raise ImportError("libd88 (libd88.so.1) cannot be loaded: " +
                      "; ".join(errors))


class _DiskInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 17), ("media", ctypes.c_uint8),
                ("write_protected", ctypes.c_uint8),
                ("offset", ctypes.c_uint64), ("size", ctypes.c_uint32)]


class _Record(ctypes.Structure):
    _fields_ = [("c", ctypes.c_uint8), ("h", ctypes.c_uint8),
                ("r", ctypes.c_uint8), ("n", ctypes.c_uint8),
                ("count", ctypes.c_uint16), ("density", ctypes.c_uint8),
                ("deleted", ctypes.c_uint8), ("status", ctypes.c_uint8),
                ("length", ctypes.c_uint16), ("offset", ctypes.c_uint64)]


class _Finding(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("disk", ctypes.c_int),
                ("track", ctypes.c_int), ("record", ctypes.c_int),
                ("offset", ctypes.c_uint64), ("value", ctypes.c_uint32)]


_lib = _load()
_handle = ctypes.c_void_p
for _name, _result, _args in [
        ("d88_open", _handle, [ctypes.c_char_p]),
        ("d88_open_memory", _handle, [ctypes.c_char_p, ctypes.c_size_t]),
        ("d88_close", None, [_handle]),
        ("d88_version", ctypes.c_char_p, []),
        ("d88_disk_count", ctypes.c_int, [_handle]),
        ("d88_more_disks", ctypes.c_int, [_handle]),
        ("d88_get_disk", ctypes.c_int,
         [_handle, ctypes.c_int, ctypes.POINTER(_DiskInfo)]),
        ("d88_track_records", ctypes.c_int,
         [_handle, ctypes.c_int, ctypes.c_int, ctypes.POINTER(_Record),
          ctypes.c_int]),
        ("d88_read_sector", ctypes.c_size_t,
         [_handle, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int,
          ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_size_t]),
        ("d88_read_record", ctypes.c_size_t,
         [_handle, ctypes.POINTER(_Record), ctypes.c_void_p,
          ctypes.c_size_t]),
        ("d88_read_failed", ctypes.c_int, [_handle]),
        ("d88_truncated", ctypes.c_int, [_handle]),
        ("d88_check", ctypes.c_int,
         [_handle, ctypes.POINTER(_Finding), ctypes.c_int]),
        ("d88_finding_text", ctypes.c_char_p, [ctypes.c_int])]:
    _function = getattr(_lib, _name)
    _function.restype = _result
    _function.argtypes = _args

__version__ = _lib.d88_version().decode("ascii")

# A sector's data length is at most this.
_MAX_DATA = 65535


@dataclass(frozen=True)
class Disk:
    """A disk's header fields: its name as bytes (up to the first NUL), the
    media byte, whether it is write-protected, where it starts in the file
    and its size field."""
    name: bytes
    media: int
    write_protected: bool
    offset: int
    size: int


@dataclass(frozen=True)
class Record:
    """One sector record of a track as the image stores it."""
    c: int
    h: int
    r: int
    n: int
    count: int
    density: int
    deleted: int
    status: int
    length: int
    offset: int


@dataclass(frozen=True)
class Finding:
    """One thing a check of the image found; ``text`` says what in English.
    ``disk``, ``track`` and ``record`` are -1 where they do not apply."""
    kind: int
    text: str
    disk: int
    track: int
    record: int
    offset: int
    value: int


class Image:
    """An open image; use it in ``with``, or call close()."""

    def __init__(self, handle, keep=None):
        self._handle = handle
        self._keep = keep  # the bytes an image from memory reads in place

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        self.close()

    def close(self):
        if getattr(self, "_handle", None):
            _lib.d88_close(self._handle)
            self._handle = None

    def _open_handle(self):
        if not self._handle:
            raise ValueError("the image is closed")
        return self._handle

    @property
    def disks(self):
        """The disks of the file, in order (at most 64)."""
        handle = self._open_handle()
        found = []
        for index in range(_lib.d88_disk_count(handle)):
            info = _DiskInfo()
            if _lib.d88_get_disk(handle, index, ctypes.byref(info)):
                found.append(Disk(info.name, info.media,
                                  bool(info.write_protected), info.offset,
                                  info.size))
        return found

    @property
    def more_disks(self):
        """True when a further disk follows the 64th, which is not read."""
        return bool(_lib.d88_more_disks(self._open_handle()))

    def _check_place(self, disk, track):
        count = _lib.d88_disk_count(self._open_handle())
        if not 0 <= disk < count:
            raise IndexError(f"disk {disk} of {count}")
        if not 0 <= track < MAX_TRACKS:
            raise IndexError(f"track {track} of {MAX_TRACKS}")

    def records(self, disk, track):
        """Every record of the track in file order, duplicates included."""
        self._check_place(disk, track)
        handle = self._open_handle()
        room = 64
        while True:
            array = (_Record * room)()
            total = _lib.d88_track_records(handle, disk, track, array, room)
            if total <= room:
                return [Record(*(getattr(array[i], f) for f, _ in
                                 _Record._fields_)) for i in range(total)]
            room = total

    def read_sector(self, disk, track, c, h, r, n):
        """The data of the first record with this ID on the track; b"" when
        there is none."""
        self._check_place(disk, track)
        buffer = ctypes.create_string_buffer(_MAX_DATA)
        got = _lib.d88_read_sector(self._open_handle(), disk, track, c, h, r,
                                   n, buffer, _MAX_DATA)
        return buffer.raw[:got]

    def read_record(self, record):
        """The data of `record`, as records() gave it: its data length, or
        what the file and its disk hold of it."""
        asked = _Record(*(getattr(record, f) for f, _ in _Record._fields_))
        buffer = ctypes.create_string_buffer(_MAX_DATA)
        got = _lib.d88_read_record(self._open_handle(), ctypes.byref(asked),
                                   buffer, _MAX_DATA)
        return buffer.raw[:got]

    @property
    def read_failed(self):
        """True when a read of the file failed since it was opened."""
        return bool(_lib.d88_read_failed(self._open_handle()))

    @property
    def truncated(self):
        """True when a read needed bytes that a cut file lacks."""
        return bool(_lib.d88_truncated(self._open_handle()))

    def check(self):
        """What a check of every disk, track and record finds."""
        handle = self._open_handle()
        total = _lib.d88_check(handle, None, 0)
        array = (_Finding * max(total, 1))()
        total = min(_lib.d88_check(handle, array, total), total)
        return [Finding(f.kind, _lib.d88_finding_text(f.kind).decode("ascii"),
                        f.disk, f.track, f.record, f.offset, f.value)
                for f in array[:total]]


def open(path):
    """Opens the image file `path`; OSError when it cannot be opened."""
    encoded = os.fsencode(path)
    handle = _lib.d88_open(encoded)
    if not handle:
        raise OSError(f"cannot open the D88 image {os.fsdecode(encoded)!r}")
    return Image(handle)


def open_bytes(data):
    """An image over `data` (bytes or any bytes-like object), read in place
    from a copy the image keeps."""
    kept = bytes(data)
    handle = _lib.d88_open_memory(kept, len(kept))
    if not handle:
        raise MemoryError("no memory for the image")
    return Image(handle, kept)
