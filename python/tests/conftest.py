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


def built_file(variable, relative, what):
    """A file of the build to compare with: the environment variable's
    path, or <project>/build/<relative>."""
    given = os.environ.get(variable)
    if given:
        return given
    default = Path(__file__).resolve().parents[2] / "build" / relative
    if not default.exists():
        pytest.fail(f"set {variable} to the {what} to compare with (the build's {relative})")
    return str(default)


def tool_path():
    """The orvand program to compare with: ORVAND_TOOL, or the build's bin/orvand."""
    return built_file("ORVAND_TOOL", "bin/orvand", "orvand program")
