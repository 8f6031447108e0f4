"""Shared pieces of the orvand package's tests.

The tests import the package as a user has it: built by CMake
(PYTHONPATH=<build>/python, as ctest runs them) or installed by pip into a
virtual environment. Random points come from fixed seeds, so a failure
names the same point on every run.
"""

import os
from pathlib import Path

import numpy as np
import pytest


@pytest.fixture
def rng():
    return np.random.default_rng(20261214)


def bits(a):
    """The bit patterns of a float64 array, for comparisons that must be
    exact (NaN payloads and signed zeros included)."""
    return np.ascontiguousarray(a, dtype=np.float64).view(np.uint64)


def tool_path():
    """The orvand program to compare with: ORVAND_TOOL, or the build's bin/orvand."""
    given = os.environ.get("ORVAND_TOOL")
    if given:
        return given
    default = Path(__file__).resolve().parents[2] / "build" / "bin" / "orvand"
    if not default.exists():
        pytest.fail("set ORVAND_TOOL to the orvand program to compare with (the build's bin/orvand)")
    return str(default)
