"""The errors the module raises for what the library refuses, and the
library's error codes."""
from __future__ import annotations

import enum
from typing import Optional, Type, TypeVar, Union

from ._native import lib as _lib
from ._results import Record


class ErrorCode(enum.IntEnum):
    """What the latest call on an image left (enum d88_error_code)."""
    OK = 0
    ARGUMENT = 1
    NO_SECTOR = 2
    IO = 3
    TRUNCATED = 4
    MEMORY = 5
    GEOMETRY = 6
    NO_FS = 7
    NO_FILE = 8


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


class RangeError(IndexError, ValueError):
    """A disk or track number that the image does not have: an index out of
    range, and a value out of range, whichever a caller catches."""
