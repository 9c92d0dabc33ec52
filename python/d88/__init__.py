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

The files that a disk's own DOS keeps (N88-BASIC, Hu-BASIC, FAT12, CP/M,
F-BASIC) are read through image.fs(disk), each entry with its state:

    with image.fs(0) as fs:
        for entry in fs:
            if entry.type != d88.FileType.DIRECTORY:
                data = fs.read(entry)

An Image may be shared by threads: each call into the library holds the
image's lock. A Disk reads through the image it came from.
"""
from __future__ import annotations

from . import _native
from ._errors import Error, ErrorCode, GeometryError, RangeError
from ._fs import (BadSector, Entry, FileFlag, FileState, FileSystem,
                  FileType, FsFinding, FsFindingKind, FsKind)
from ._image import Disk, Image, new, open, open_bytes
from ._merge import MergedSector, MergeReport, MergeWhat, merge
from ._native import lib as _lib
from ._results import Finding, FindingKind, Record, Report
from ._writes import RAW_SIZES

# The private helpers stay reachable from the package, where tests and
# tools take them (d88._records, d88._lib).
from ._arguments import (_MAX_DATA, _MAX_NAME, _WRITTEN_FIELDS,  # noqa: F401
                         _Bytes, _byte, _bytes, _id, _index, _name, _number,
                         _written_records)
from ._errors import _RESULT_CODES, _Enum, _known  # noqa: F401
from ._native import unchecked as _unchecked  # noqa: F401
from ._results import (_NO_REPORT, _data_format,  # noqa: F401
                       _finding_text, _new_record, _records)

__all__ = ["open", "open_bytes", "new", "merge", "Image", "Disk", "Record",
           "Finding", "FindingKind", "Report", "Error", "ErrorCode",
           "GeometryError", "RangeError", "MergeWhat", "MergedSector",
           "FileSystem", "Entry", "BadSector", "FsFinding", "FsFindingKind",
           "FsKind", "FileType", "FileState", "FileFlag",
           "MergeReport", "MAX_TRACKS", "RAW_SIZES",
           "version_number", "__version__"]

__version__: str = _lib.d88_version().decode("ascii")
#: The running library's version as major * 10000 + minor * 100 + patch.
version_number: int = _lib.d88_version_number()

MAX_TRACKS = _native.MAX_TRACKS

# The public classes and functions are d88's wherever they are defined:
# help(), pickles and the last line of an uncaught error's traceback name
# them d88.Record, d88.Error and so on.
for _public in __all__:
    _object = globals()[_public]
    if callable(_object):
        _object.__module__ = __name__
del _public, _object
