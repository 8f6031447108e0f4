"""The version is written once, in include/orvand.h: the package and its
installed metadata must say the same."""

import importlib.metadata
import re
from pathlib import Path

import orvand

HEADER = Path(__file__).resolve().parents[2] / "include" / "orvand.h"


def test_package_and_metadata_carry_the_header_version():
    declared = re.search(r'^#define ORVAND_VERSION "([^"]+)"$', HEADER.read_text(), re.M).group(1)
    assert orvand.__version__ == declared
    try:
        installed = importlib.metadata.version("orvand")
    except importlib.metadata.PackageNotFoundError:
        return  # the module of the CMake build, not an installed package: nothing more to compare
    assert installed == declared
