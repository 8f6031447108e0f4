"""Builds the extension module orvand._orvand with the project's CMake build
(the repository root, one directory up) and puts it into the package."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent.parent


def header_version() -> str:
    """The version as include/orvand.h defines it, the one place it is written."""
    for line in (ROOT / "include" / "orvand.h").read_text().splitlines():
        words = line.split()
        if len(words) == 3 and words[:2] == ["#define", "ORVAND_VERSION"]:
            return words[2].strip('"')
    raise RuntimeError("include/orvand.h defines no ORVAND_VERSION")


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DORVAND_BUILD_PYTHON=ON",
            "-DORVAND_BUILD_TESTS=OFF",
            "-DORVAND_BUILD_BENCH=OFF",
            "-DORVAND_BUILD_KELMOT=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "_orvand", "-j", jobs], check=True)
        built = next((build / "python" / "orvand").glob("_orvand*"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=header_version(), ext_modules=[Extension("orvand._orvand", sources=[])], cmdclass={"build_ext": CMakeBuild})
