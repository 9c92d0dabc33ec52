"""The module at its edges: what a cut file reports, and write protection
cleared as well as set."""
import d88
from image_bytes import disk, track


def test_a_cut_file_is_truncated_not_a_failed_read(tmp_path):
    whole = disk({t: track(t) for t in range(4)})
    path = tmp_path / "cut.d88"
    path.write_bytes(whole[:len(whole) - 1000])
    with d88.open(path) as image:
        for t in range(4):
            image.read_track(0, t)
        assert image.truncated
        assert not image.read_failed


def test_write_protection_is_cleared_as_it_is_set():
    with d88.open_bytes(disk({0: track(0)}, write_protected=True)) as image:
        assert image.disks[0].write_protected
        image.set_disk_info(0, write_protected=False)
        assert not image.disks[0].write_protected
        image.set_disk_info(0, write_protected=True)
        assert image.disks[0].write_protected
