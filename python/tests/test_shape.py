"""The module's Python shape: its exceptions, numbers checked before they
reach C, iteration and repr, one image shared by threads, where the
library is loaded from, and its enums and limits held to the C sources."""
import errno
import os
import pathlib
import re
import shutil
import subprocess
import sys
import threading

import pytest

import d88
from d88 import _native
from image_bytes import disk, track


def _fifo(tmp_path):
    os.mkfifo(tmp_path / "pipe")
    return tmp_path / "pipe"


@pytest.mark.parametrize("make, error, code", [
    (lambda tmp: tmp / "missing.d88", FileNotFoundError, errno.ENOENT),
    (lambda tmp: tmp, IsADirectoryError, errno.EISDIR),
    (_fifo, OSError, errno.ESPIPE),
], ids=["missing", "directory", "pipe"])
def test_a_file_that_cannot_be_opened(tmp_path, make, error, code):
    path = make(tmp_path)
    with pytest.raises(error) as raised:
        d88.open(path)
    assert (raised.value.errno, raised.value.filename) == (code, path)


def test_a_path_with_a_null_byte_is_refused_before_c_cuts_it(tmp_path):
    (tmp_path / "a").write_bytes(disk({0: track(0)}))
    with pytest.raises(ValueError):
        d88.open(str(tmp_path / "a") + "\0.d88")


def test_what_the_library_refuses_is_an_error_with_its_code():
    with d88.open_bytes(disk({0: track(0)})) as image:
        listed = image.records(0, 0)[0]
        for elsewhere in (listed._replace(offset=10 ** 9),
                          listed._replace(disk=3)):
            with pytest.raises(d88.Error) as raised:
                image.read_record(elsewhere)
            assert raised.value.code is d88.ErrorCode.ARGUMENT
            assert str(raised.value) == "invalid argument"


@pytest.mark.parametrize("enum, text, none", [
    (d88.ErrorCode, _native.lib.d88_error_text, b"unknown error"),
    (d88.FindingKind, _native.lib.d88_finding_text, b""),
], ids=["codes", "kinds"])
def test_the_enums_name_every_value_the_library_knows(enum, text, none):
    assert [member for member in enum if text(member) == none] == []
    assert text(max(enum) + 1) == none


def _source(relative):
    # The tree the tests lie in; a copy of the tests elsewhere has none.
    path = pathlib.Path(__file__).resolve().parent.parent.parent / relative
    if not path.is_file():
        pytest.skip(f"the source tree is not beside the tests: no {path}")
    return path.read_text(encoding="utf-8")


def test_finding_kinds_are_the_rows_of_the_findings_table():
    # Row i (from 0) of findings.def is the kind of value i + 1, named as
    # its C enumerator without D88_, with the text of its string literals.
    row = r'^\s*D88_FINDING\(\w+,\s*D88_(\w+),((?:\s*"[^"]*")+)\)'
    rows = re.findall(row, _source("src/d88/findings.def"), re.MULTILINE)
    assert rows
    assert [(kind.name, kind.value) for kind in d88.FindingKind] == [
        (name, i + 1) for i, (name, _) in enumerate(rows)]
    assert [d88._finding_text(kind) for kind in d88.FindingKind] == [
        "".join(re.findall(r'"([^"]*)"', literals)) for _, literals in rows]


def test_the_limits_are_those_of_d88_h():
    header = _source("include/d88/d88.h")
    defined = dict(re.findall(r"^#define D88_(\w+) (\d+)$", header,
                              re.MULTILINE))
    for name in ("MAX_DISKS", "MAX_TRACKS", "DISK_HEADER_SIZE", "MAX_DUMPS"):
        assert getattr(_native, name) == int(defined[name]), name
    assert d88.MAX_TRACKS == _native.MAX_TRACKS


@pytest.fixture
def image():
    # Sector (0, 0, 1, 1) is there: a number cut to 32 bits would find it.
    with d88.open_bytes(disk({0: track(0)})) as opened:
        yield opened


@pytest.mark.parametrize("call, error", [
    (lambda i: i.read_sector(0, 0, 2 ** 32, 0, 1, 1), ValueError),
    (lambda i: i.read_sector(0, 0, 0, 2 ** 64, 1, 1), ValueError),
    (lambda i: i.read_sector(0, 0, 0, 0, -255, 1), ValueError),
    (lambda i: i.read_sector(0, 0, 0, 0, 1, 256), ValueError),
    (lambda i: i.read_sector(0, 0, 0.0, 0, 1, 1), TypeError),
    (lambda i: i.find_sector(0, 0, 2 ** 32, 1), ValueError),
    (lambda i: i.read_sectors(0, 0, 0, 0, 1, 1, 2 ** 32 + 1, 16, 256),
     ValueError),
    (lambda i: i.read_sectors(0, 0, 0, 0, 1, 1, 1, 16, -1), ValueError),
    (lambda i: i.read_sectors(0, 0, 0, 0, 1, 1, 1, 16, 2 ** 64), ValueError),
    (lambda i: i.read_record(i.records(0, 0)[0]._replace(c=256)),
     ValueError),
    (lambda i: i.read_record(i.records(0, 0)[0]._replace(offset=2 ** 64)),
     ValueError),
    (lambda i: i.read_sector(2 ** 32, 0, 0, 0, 1, 1), IndexError),
    (lambda i: i.records(1, 0), IndexError),
    (lambda i: i.read_track(0, 164), ValueError),
    (lambda i: i.read_track(0, -1), IndexError),
    (lambda i: i.disks[0].track_offset(2 ** 32), IndexError),
])
def test_numbers_out_of_range_are_refused(image, call, error):
    with pytest.raises(error):
        call(image)


def test_iteration_and_repr(tmp_path):
    path = tmp_path / "two.d88"
    path.write_bytes(disk({0: track(0)}, name=b"ONE") +
                     disk({1: track(1)}, name=b"TWO"))
    image = d88.open(path)
    assert len(image) == 2
    assert [(each.index, each.name) for each in image] == [(0, b"ONE"),
                                                          (1, b"TWO")]
    assert repr(image) == f"<d88.Image {str(path)!r}, 2 disks>"
    assert "1 b'TWO'" in repr(image.disks[1])
    first = image.disks[1].records(1)[0]
    assert eval(repr(first), {"Record": d88.Record}) == first
    image.close()
    image.close()
    assert image.closed and "closed" in repr(image)
    with pytest.raises(ValueError):
        image.disks


def _scan(image):
    # Every path to the data: whole tracks, each record, each sector.
    got = []
    for each in image:
        for number in each.tracks:
            pairs = each.read_track(number)
            got.append(pairs)
            got.append([image.read_record(r) for r, _ in pairs])
            got.append([image.read_sector(each.index, number, r.c, r.h, r.r,
                                          r.n) for r, _ in pairs])
    return got


def test_threads_sharing_an_image_read_what_one_thread_reads(images):
    with d88.open(images / "foreign.d88") as image:
        alone = _scan(image)
        start = threading.Barrier(4)
        results = [None] * 4

        def scan(slot):
            start.wait()
            results[slot] = _scan(image)

        threads = [threading.Thread(target=scan, args=(slot,))
                   for slot in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert all(result == alone for result in results)


def test_each_thread_has_the_report_of_its_own_read(images):
    with d88.open(images / "damaged.d88") as image:
        failed_read, fine_read = threading.Event(), threading.Event()
        seen = []

        def read_the_failed_sector():
            image.read_sector(0, 7, 3, 1, 1, 1)
            failed_read.set()
            fine_read.wait()
            seen.append(image.last_report)

        thread = threading.Thread(target=read_the_failed_sector)
        thread.start()
        failed_read.wait()
        image.read_sector(0, 8, 4, 0, 1, 1)
        fine_read.set()
        thread.join()
        assert seen == [d88.Report((7, 1), None)]
        assert image.last_report == d88.Report(None, None)


def _loaded(package, **env):
    # The library a fresh interpreter loads with the module from `package`,
    # where the system's loader would find a copy of its own.
    environment = {k: v for k, v in os.environ.items() if k != "D88_LIBRARY"}
    environment.update(env, PYTHONPATH=str(package),
                       LD_LIBRARY_PATH=str(package / "system"))
    return subprocess.run(
        [sys.executable, "-c", "import d88._native as n; print(n.library)"],
        env=environment, capture_output=True, text=True, cwd=package)


@pytest.fixture
def package(tmp_path):
    """A copy of the module with a copy of the library beside it, one in
    system/ and one named.so."""
    library = pathlib.Path(_native.library)
    if not library.is_file():
        pytest.skip("the library was loaded by its SONAME, not from a file")
    shutil.copytree(pathlib.Path(d88.__file__).parent, tmp_path / "d88",
                    ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(library, tmp_path / "d88" / _native.SONAME)
    shutil.copy(library, tmp_path / "named.so")
    (tmp_path / "system").mkdir()
    shutil.copy(library, tmp_path / "system" / _native.SONAME)
    return tmp_path


def test_the_library_beside_the_module_is_loaded(package):
    loaded = _loaded(package)
    assert loaded.stdout.strip() == str(package / "d88" / _native.SONAME)


def test_the_library_d88_library_names_comes_first(package):
    named = str(package / "named.so")
    assert _loaded(package, D88_LIBRARY=named).stdout.strip() == named
    missing = _loaded(package, D88_LIBRARY=str(package / "missing.so"))
    assert "ImportError" in missing.stderr and "missing.so" in missing.stderr
