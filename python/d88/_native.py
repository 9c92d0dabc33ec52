"""libd88 through ctypes: the library loaded, its structs and prototypes.

Nothing here checks arguments or holds locks; the modules above do both.
"""
from __future__ import annotations

import ctypes
import os
import struct

SONAME = "libd88.so.1"

# The format's limits as d88.h defines them (D88_MAX_DISKS, D88_MAX_TRACKS,
# D88_DISK_HEADER_SIZE, D88_MAX_DUMPS): the disks taken from one file, the
# entries of a disk's track table, the bytes of a disk's header, and the
# dumps one merge takes.
MAX_DISKS = 64
MAX_TRACKS = 164
DISK_HEADER_SIZE = 688
MAX_DUMPS = 64
# A record's header (D88_RECORD_HEADER_SIZE) and its reserved bytes 9 to
# 13 (D88_RECORD_RESERVED_SIZE).
RECORD_HEADER_SIZE = 16
RECORD_RESERVED_SIZE = 5


def _candidates() -> list[str]:
    # D88_LIBRARY alone when set: a name given outright is not second-guessed.
    named = os.environ.get("D88_LIBRARY")
    if named:
        return [named]
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), SONAME)
    # The wheel's own copy, else the system's (python3-d88 has no copy).
    return [beside, SONAME] if os.path.exists(beside) else [SONAME]


def _load() -> tuple[ctypes.CDLL, str]:
    errors = []
    for name in _candidates():
        try:
            return ctypes.CDLL(name, use_errno=True), name
        except OSError as error:
            errors.append(str(error))
    raise ImportError(f"libd88 ({SONAME}) cannot be loaded: " +
                      "; ".join(errors))


class DiskInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char * 17), ("media", ctypes.c_uint8),
                ("write_protected", ctypes.c_uint8),
                ("offset", ctypes.c_uint64), ("size", ctypes.c_uint32),
                ("header_size", ctypes.c_uint32)]


class Record(ctypes.Structure):
    _fields_ = [("c", ctypes.c_uint8), ("h", ctypes.c_uint8),
                ("r", ctypes.c_uint8), ("n", ctypes.c_uint8),
                ("count", ctypes.c_uint16), ("density", ctypes.c_uint8),
                ("deleted", ctypes.c_uint8), ("status", ctypes.c_uint8),
                ("reserved", ctypes.c_uint8), ("length", ctypes.c_uint16),
                ("index", ctypes.c_int32), ("offset", ctypes.c_uint64),
                ("disk", ctypes.c_int32), ("track", ctypes.c_int32)]


# A d88_record as bytes, every field but `reserved` in order: records are
# unpacked many at a time from this rather than field by field.
RECORD_FORMAT = struct.Struct("=4BH3BxHiQii")


class Finding(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("disk", ctypes.c_int),
                ("track", ctypes.c_int), ("record", ctypes.c_int),
                ("offset", ctypes.c_uint64), ("value", ctypes.c_uint32)]


class Report(ctypes.Structure):
    _fields_ = [("failed_track", ctypes.c_int),
                ("failed_sector", ctypes.c_int),
                ("duplicate_track", ctypes.c_int),
                ("duplicate_sector", ctypes.c_int)]


class MergeSector(ctypes.Structure):
    _fields_ = [("what", ctypes.c_int), ("disk", ctypes.c_int),
                ("track", ctypes.c_int), ("c", ctypes.c_uint8),
                ("h", ctypes.c_uint8), ("r", ctypes.c_uint8),
                ("n", ctypes.c_uint8), ("taken", ctypes.c_int),
                ("good", ctypes.c_uint64)]


class MergeSummary(ctypes.Structure):
    _fields_ = [("sectors", ctypes.c_int), ("mended", ctypes.c_int),
                ("conflicts", ctypes.c_int), ("bad", ctypes.c_int)]


class TrackFormat(ctypes.Structure):
    _fields_ = [("sectors", ctypes.c_int), ("n", ctypes.c_int),
                ("length", ctypes.c_int), ("density", ctypes.c_int),
                ("fill", ctypes.c_int), ("interleave", ctypes.c_int),
                ("skew", ctypes.c_int), ("first", ctypes.c_int)]


class FsSector(ctypes.Structure):
    _fields_ = [("track", ctypes.c_int32), ("c", ctypes.c_uint8),
                ("h", ctypes.c_uint8), ("r", ctypes.c_uint8),
                ("n", ctypes.c_uint8)]


# The limits of d88_fs.h: D88_FS_NAME_BYTES, D88_FS_NAME_SIZE and
# D88_FS_BAD_SECTORS.
FS_NAME_BYTES = 16
FS_NAME_SIZE = 52
FS_BAD_SECTORS = 8


class FsEntry(ctypes.Structure):
    _fields_ = [("name_bytes", ctypes.c_uint8 * FS_NAME_BYTES),
                ("name_length", ctypes.c_int32),
                ("name", ctypes.c_char * FS_NAME_SIZE),
                ("extension", ctypes.c_char * FS_NAME_SIZE),
                ("type", ctypes.c_int32), ("flags", ctypes.c_int32),
                ("stored", ctypes.c_uint8), ("stored2", ctypes.c_uint8),
                ("has_addresses", ctypes.c_uint8),
                ("has_date", ctypes.c_uint8), ("size", ctypes.c_uint64),
                ("size_stored", ctypes.c_int32),
                ("load_address", ctypes.c_uint32),
                ("exec_address", ctypes.c_uint32),
                ("year", ctypes.c_int32), ("month", ctypes.c_int32),
                ("day", ctypes.c_int32), ("hour", ctypes.c_int32),
                ("minute", ctypes.c_int32), ("second", ctypes.c_int32),
                ("user", ctypes.c_int32), ("parent", ctypes.c_int32),
                ("state", ctypes.c_int32), ("bad_count", ctypes.c_int32),
                ("bad", FsSector * FS_BAD_SECTORS)]


class FsFinding(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("entry", ctypes.c_int32),
                ("cluster", ctypes.c_int32), ("value", ctypes.c_uint32),
                ("sector", FsSector)]


lib, library = _load()

# d88_disk_content's sink: (bytes, size, context).
CONTENT_SINK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_size_t,
                                ctypes.c_void_p)

_handle = ctypes.c_void_p
_int = ctypes.c_int
_size = ctypes.c_size_t
_record_p = ctypes.POINTER(Record)
_PROTOTYPES = [
    ("d88_version", ctypes.c_char_p, []),
    ("d88_version_number", ctypes.c_uint, []),
    ("d88_error", _int, [_handle]),
    ("d88_error_text", ctypes.c_char_p, [_int]),
    ("d88_open", _handle, [ctypes.c_char_p]),
    ("d88_open_memory", _handle, [ctypes.c_char_p, _size]),
    ("d88_close", None, [_handle]),
    ("d88_disk_count", _int, [_handle]),
    ("d88_more_disks", _int, [_handle]),
    ("d88_get_disk", _int, [_handle, _int, ctypes.POINTER(DiskInfo)]),
    ("d88_disk_header", _int, [_handle, _int, ctypes.c_char_p]),
    ("d88_track_offset", ctypes.c_uint32, [_handle, _int, _int]),
    ("d88_track_records", _int, [_handle, _int, _int, _record_p, _int]),
    ("d88_find_sector", _int, [_handle, _int, _int, _int, _int, _record_p]),
    ("d88_read_sector", _size,
     [_handle, _int, _int, _int, _int, _int, _int, ctypes.c_void_p, _size]),
    ("d88_record_data", ctypes.c_void_p,
     [_handle, _record_p, ctypes.POINTER(_size)]),
    ("d88_read_track", _int,
     [_handle, _int, _int, _record_p, ctypes.POINTER(_size), _int,
      ctypes.c_void_p, _size]),
    ("d88_read_sectors", _size,
     [_handle, _int, _int, _int, _int, _int, _int, _int, _int,
      ctypes.c_void_p, _size]),
    ("d88_last_report", _int, [_handle, ctypes.POINTER(Report)]),
    ("d88_read_failed", _int, [_handle]),
    ("d88_truncated", _int, [_handle]),
    ("d88_check", _int, [_handle, ctypes.POINTER(Finding), _int]),
    ("d88_finding_text", ctypes.c_char_p, [_int]),
    ("d88_error_sector", _int, [_handle, _record_p]),
    ("d88_new", _handle, []),
    ("d88_add_disk", _int, [_handle, ctypes.c_char_p, _int, _int]),
    ("d88_format_disk", _int, [_handle, _int, _int, _int, _int, _int, _int]),
    ("d88_set_track", _int,
     [_handle, _int, _int, _record_p, ctypes.POINTER(ctypes.c_void_p), _int]),
    ("d88_write_sector", _int,
     [_handle, _int, _int, _int, _int, _int, _int, ctypes.c_char_p, _size]),
    ("d88_set_disk_info", _int, [_handle, _int, ctypes.POINTER(DiskInfo)]),
    ("d88_remove_disk", _int, [_handle, _int]),
    ("d88_copy_disk", _int, [_handle, _handle, _int]),
    ("d88_save", _int, [_handle, ctypes.c_char_p]),
    ("d88_save_memory", _size, [_handle, ctypes.c_void_p, _size]),
    ("d88_add_raw_disk", _int, [_handle, ctypes.c_char_p, _size,
                                ctypes.c_char_p]),
    ("d88_disk_raw", _size, [_handle, _int, ctypes.c_void_p, _size]),
    ("d88_disk_content", _int, [_handle, _int, CONTENT_SINK,
                                ctypes.c_void_p]),
    ("d88_merge", _handle, [ctypes.POINTER(_handle), _int,
                            ctypes.POINTER(ctypes.c_void_p)]),
    ("d88_merge_count", _int, [ctypes.c_void_p]),
    ("d88_merge_entry", _int, [ctypes.c_void_p, _int,
                               ctypes.POINTER(MergeSector)]),
    ("d88_merge_totals", _int, [ctypes.c_void_p,
                                ctypes.POINTER(MergeSummary)]),
    ("d88_merge_free", None, [ctypes.c_void_p]),
    ("d88_format_track", _int,
     [_handle, _int, _int, ctypes.POINTER(TrackFormat)]),
    ("d88_format_tracks", _int,
     [_handle, _int, _int, _int, ctypes.POINTER(TrackFormat)]),
    ("d88_write_record", _int, [_handle, _record_p, ctypes.c_char_p, _size]),
    ("d88_write_sectors", _int,
     [_handle, _int, _int, _int, _int, _int, _int, _int, _int,
      ctypes.c_char_p, _size]),
    ("d88_record_header", _int, [_handle, _record_p, ctypes.c_char_p]),
    ("d88_set_record_reserved", _int,
     [_handle, _record_p, ctypes.c_char_p]),
    ("d88_fs_open", _handle, [_handle, _int, _int]),
    ("d88_fs_kind", _int, [_handle]),
    ("d88_fs_kind_name", ctypes.c_char_p, [_int]),
    ("d88_fs_close", None, [_handle]),
    ("d88_fs_count", _int, [_handle]),
    ("d88_fs_get_entry", _int, [_handle, _int, ctypes.POINTER(FsEntry)]),
    ("d88_fs_find", _int, [_handle, ctypes.c_char_p]),
    ("d88_fs_read", _size, [_handle, _int, ctypes.c_void_p, _size]),
    ("d88_fs_check", _int, [_handle, ctypes.POINTER(FsFinding), _int]),
    ("d88_fs_finding_text", ctypes.c_char_p, [_int]),
]
for _name, _result, _args in _PROTOTYPES:
    try:
        _function = getattr(lib, _name)
    except AttributeError:
        raise ImportError(f"{library} is too old for this module: it has no "
                          f"{_name}") from None
    _function.restype = _result
    _function.argtypes = _args

# The calls of a track scan once more, without argtypes: ctypes's argument
# checks cost as much as the library's work on a track. Callers pass a
# c_void_p handle, ints in the range of an int and c_size_t sizes.
unchecked = ctypes.CDLL(library)
unchecked.d88_read_track.restype = ctypes.c_int
unchecked.d88_error.restype = ctypes.c_int
