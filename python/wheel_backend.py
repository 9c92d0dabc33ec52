"""Builds the wheel of the d88 module by hand (PEP 517), with nothing to
download: libd88.so.1 is built with CMake from the tree this folder lies in
and goes into the wheel beside the module, which loads it from there. The
wheel is therefore one of this platform's. The version is the project's,
read from ../CMakeLists.txt."""
import base64
import hashlib
import os
import re
import shutil
import subprocess
import sysconfig
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(HERE)
NAME = "d88"
LIBRARY = "libd88.so.1"


def _root_cmake():
    with open(os.path.join(TREE, "CMakeLists.txt"), encoding="utf-8") as f:
        return f.read()


def _version():
    match = re.search(r"project\(d88extract VERSION ([0-9.]+)", _root_cmake())
    if not match:
        raise RuntimeError("no version in ../CMakeLists.txt")
    return match.group(1)


def _tag():
    # py3-none-linux_x86_64: any Python 3, no ABI of Python's, this
    # platform's library.
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"py3-none-{platform}"


def _metadata():
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {_version()}\n"
            "Summary: Reads D88 floppy-disk images through libd88\n"
            "License: MIT\nRequires-Python: >=3.8\n")


def _digest(data):
    return "sha256=" + base64.urlsafe_b64encode(
        hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")


def _build_library(build):
    """Builds libd88.so.1 alone from the tree into `build`; its bytes."""
    cmake = shutil.which("cmake")
    if cmake is None:
        raise RuntimeError("building the d88 wheel needs CMake and a C++ "
                           "compiler (it builds libd88.so.1 from the tree)")
    options = ["-DCMAKE_BUILD_TYPE=Release", "-DD88EXTRACT_TESTS=OFF",
               "-DD88EXTRACT_BENCH=OFF", "-DD88EXTRACT_ARCHIVES=OFF"]
    # The library alone, where the tree has that option.
    if re.search(r"option\(D88EXTRACT_TOOL\b", _root_cmake()):
        options.append("-DD88EXTRACT_TOOL=OFF")
    # pip shows a failed build's output; CMake's goes to stderr so that
    # nothing reaches a frontend that reads stdout.
    run = {"check": True, "stdout": 2}
    subprocess.run([cmake, "-S", TREE, "-B", build] + options, **run)
    subprocess.run([cmake, "--build", build, "--target", "d88_shared",
                    "--parallel", str(os.cpu_count() or 1)], **run)
    with open(os.path.join(build, "src", "d88", LIBRARY), "rb") as f:
        return f.read()


def _package_files():
    package = os.path.join(HERE, NAME)
    files = {}
    for name in sorted(os.listdir(package)):
        if name.endswith(".py") or name == "py.typed":
            with open(os.path.join(package, name), "rb") as f:
                files[f"{NAME}/{name}"] = f.read()
    return files


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    version = _version()
    tag = _tag()
    info = f"{NAME}-{version}.dist-info"
    files = _package_files()
    with tempfile.TemporaryDirectory(prefix="d88-wheel-") as build:
        files[f"{NAME}/{LIBRARY}"] = _build_library(build)
    files[f"{info}/METADATA"] = _metadata().encode("utf-8")
    files[f"{info}/WHEEL"] = (
        "Wheel-Version: 1.0\nGenerator: wheel_backend\n"
        f"Root-Is-Purelib: false\nTag: {tag}\n").encode("ascii")
    record = "".join(f"{path},{_digest(data)},{len(data)}\n"
                     for path, data in files.items()) + f"{info}/RECORD,,\n"
    files[f"{info}/RECORD"] = record.encode("utf-8")
    wheel = f"{NAME}-{version}-{tag}.whl"
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel), "w",
                         zipfile.ZIP_DEFLATED) as archive:
        for path, data in files.items():
            entry = zipfile.ZipInfo(path, date_time=(1980, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            # The library executable like any shared object, the rest
            # read-only for others.
            mode = 0o755 if path.endswith(LIBRARY) else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            archive.writestr(entry, data)
    return wheel
