"""The ctypes structs have d88.h's layout, and records unpack field by
field as the library writes them."""
import ctypes

import pytest

import d88
from d88 import _native


@pytest.mark.parametrize("struct, size, offsets", [
    (_native.Record, 32, {"c": 0, "h": 1, "r": 2, "n": 3, "count": 4,
                          "density": 6, "deleted": 7, "status": 8,
                          "reserved": 9, "length": 10, "index": 12,
                          "offset": 16, "disk": 24, "track": 28}),
    (_native.DiskInfo, 40, {"name": 0, "media": 17, "write_protected": 18,
                            "offset": 24, "size": 32, "header_size": 36}),
    (_native.Finding, 32, {"kind": 0, "disk": 4, "track": 8, "record": 12,
                           "offset": 16, "value": 24}),
    (_native.Report, 16, {"failed_track": 0, "failed_sector": 4,
                          "duplicate_track": 8, "duplicate_sector": 12}),
    (_native.TrackFormat, 32, {"sectors": 0, "n": 4, "length": 8,
                               "density": 12, "fill": 16, "interleave": 20,
                               "skew": 24, "first": 28}),
], ids=lambda value: getattr(value, "__name__", ""))
def test_struct_layout(struct, size, offsets):
    assert ctypes.sizeof(struct) == size
    assert {name: getattr(struct, name).offset
            for name, _ in struct._fields_} == offsets


def test_a_record_unpacks_every_field_to_its_name():
    # A value of every field's full width, each unlike the others.
    values = dict(c=0xC1, h=0xB2, r=0xA3, n=0x94, count=0xF0E1,
                  density=0x85, deleted=0x76, status=0x67, length=0xE0D1,
                  index=-0x12345678, offset=0xFEDCBA9876543210,
                  disk=-0x7ABBCCDD, track=0x7EEFF011)
    raw = _native.Record(reserved=0x58, **values)
    assert d88._records(bytes(raw)) == [d88.Record(**values)]
    assert _native.RECORD_FORMAT.size == ctypes.sizeof(_native.Record)
