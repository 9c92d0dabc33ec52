"""Merging several dumps of one disk into one image, and the merge's
report."""
from __future__ import annotations

import ctypes
import enum
from typing import List, NamedTuple, Sequence, Tuple

from . import _native
from ._image import Image
from ._native import MAX_DUMPS
from ._native import lib as _lib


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
    if not 2 <= len(images) <= MAX_DUMPS:
        raise ValueError(f"{len(images)} dumps: a merge takes 2 to "
                         f"{MAX_DUMPS}")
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
