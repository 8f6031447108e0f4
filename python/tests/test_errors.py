"""Bad arguments raise ValueError or TypeError with a message that says what
is wrong, and nothing a caller passes brings the interpreter down."""

import subprocess
import sys
import textwrap

import numpy as np
import pytest

import orvand

# (call, exception, words the message must contain)
BAD_CALLS = [
    (lambda: orvand.gk_forward([1.0, 2.0, 3.0], [1.0, 2.0]), ValueError, "broadcast"),
    (lambda: orvand.convert("SK42", "WGS84", np.zeros((2, 3)), np.zeros((3, 2))), ValueError, "broadcast"),
    (lambda: orvand.convert("SK43", "WGS84", 55.0, 37.0), ValueError, 'unknown system "SK43"; did you mean SK42'),
    (lambda: orvand.convert("SK42", "nowhere", 55.0, 37.0), ValueError, 'unknown system "nowhere"'),
    (lambda: orvand.convert("SK42", "EPSG:2000", 55.0, 37.0), ValueError, "EPSG 2000 is none of the catalogue's codes"),
    (lambda: orvand.convert("SK42", "EPSG:28407", 55.0, 37.0, zone=8), ValueError, "contradicts EPSG 28407"),
    (lambda: orvand.convert(42, "WGS84", 55.0, 37.0), TypeError, "named by a str"),
    (lambda: orvand.convert("SK42", "WGS84", 55.0, 37.0, method="exact"), ValueError, "unknown method 'exact'"),
    (lambda: orvand.convert("SK42", "WGS84", 55.0, 37.0, path=99), ValueError, "path"),
    (lambda: orvand.convert("SK42", "WGS84", 55.0, 37.0, path=-1), TypeError, "path"),
    (lambda: orvand.convert("SK42", "SK42-GK", 55.0, 37.0, zone=61), ValueError, "zone"),
    (lambda: orvand.convert("SK42", "WGS84", 55.0, 37.0, zone=7), ValueError, "zone"),
    (lambda: orvand.convert("SK42-GK-CM", "WGS84", 6.18e6, 4.1e5), ValueError, "SK42-GK-CM needs a zone"),
    (lambda: orvand.convert("EPSG:32637", "WGS84", 6.18e6, 4.1e5, zone=38), ValueError,
     "zone=38 contradicts EPSG 32637, zone 37"),
    (lambda: orvand.convert("EPSG:32637", "SK42-GK", 6.18e6, 4.1e5, from_zone=38), ValueError,
     "from_zone=38 contradicts EPSG 32637, zone 37"),
    (lambda: orvand.Transformer("SK42-GK-CM", "SK42-GK", from_zone="7"), TypeError, "from_zone must be an int"),
    (lambda: orvand.convert("WGS84-XYZ", "WGS84", 2.8e6, 2.2e6), TypeError, "X, Y, Z"),
    (lambda: orvand.convert("SK42", "WGS84", "55.0", 37.0), TypeError, "lat must be numbers"),
    (lambda: orvand.convert("SK42", "WGS84", ["55", "56"], 37.0), TypeError, "real numbers"),
    (lambda: orvand.convert("SK42", "WGS84", [55.0, None], 37.0), TypeError, "real numbers"),
    (lambda: orvand.gk_forward(np.array([1 + 2j]), 37.0), TypeError, "real numbers"),
    (lambda: orvand.gk_forward(True, 37.0), TypeError, "real numbers"),
    (lambda: orvand.gk_forward([[1.0, 2.0], [3.0]], 37.0), TypeError, "lat must be numbers"),
    (lambda: orvand.gk_forward(55.0, 37.0, zone=7.5), TypeError, "zone must be integers"),
    (lambda: orvand.gk_forward(55.0, 37.0, zone=2**40), ValueError, "32-bit range"),
    (lambda: orvand.inverse(55.0, 37.0, 59.0, 30.0, ellipsoid="WGS85"), ValueError, "unknown ellipsoid 'WGS85'"),
    (lambda: orvand.inverse(55.0, 37.0, 59.0, 30.0, ellipsoid=24), ValueError, "0 to 23"),
    (lambda: orvand.direct(55.0, 37.0, 10.0, 1.0, ellipsoid=1.5), TypeError, "ellipsoid"),
    (lambda: orvand.distance(55.0, 37.0, 59.0, 30.0, method="flat"), ValueError, "unknown distance method 'flat'"),
    (lambda: orvand.distance(55.0, 37.0, 59.0, 30.0, radius="6371 km"), TypeError, "radius"),
    (lambda: orvand.paths("SK42", "Mars"), ValueError, 'unknown system "Mars"'),
    (lambda: orvand.convert("SK42", "WGS84", 55.0, 37.0, edition="gost2099"), ValueError, "unknown set 'gost2099'"),
    (lambda: orvand.paths("SK42", "WGS84", edition=2008), TypeError, "edition"),
    (lambda: orvand.convert("SK42", "WGS84", 55.0, 37.0, method=1), TypeError, "method"),
    (lambda: orvand.set_num_threads(0), ValueError, "at least 1"),
    (lambda: orvand.set_num_threads(2.0), TypeError, "int"),
]


@pytest.mark.parametrize("call, error, words", BAD_CALLS, ids=[b[2] for b in BAD_CALLS])
def test_bad_arguments_raise_clear_errors(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


def test_hostile_arguments_do_not_crash_the_interpreter():
    # In a child interpreter, so that a crash is a failed test and not a
    # lost test run: every public function with arguments a careless or
    # hostile caller might pass. Each call must return or raise.
    script = textwrap.dedent(
        """
        import numpy as np, orvand, orvand.c
        specials = [np.nan, np.inf, -np.inf, 0.0, -0.0, 1e308, -1e308, 5e-324, 1e20]
        values = [np.array(specials), np.array([], dtype=float), np.zeros((0, 4)),
                  np.array(specials)[::-2], np.array(specials).reshape(3, 3).T,
                  np.full(5, np.nan), object(), None, "x", [[1], [2, 3]],
                  np.array(["a"]), np.array([1 + 1j]), 2**70, -2**70]
        calls = [
            lambda v: orvand.gk_forward(v, v),
            lambda v: orvand.gk_forward(v, 37.0, zone=v),
            lambda v: orvand.gk_inverse(v, v),
            lambda v: orvand.inverse(v, v, v, v),
            lambda v: orvand.direct(v, v, v, v, ellipsoid=v),
            lambda v: orvand.distance(v, v, v, v, method="euler"),
            lambda v: orvand.convert("SK42-GK", "WGS84-XYZ", v, v, v),
            lambda v: orvand.convert("WGS84-XYZ", "SK42-GK", v, v, v, zone=v),
            lambda v: orvand.convert(v, v, v, v),
        ]
        calls += [lambda v, f=getattr(orvand.c, n): f(*[v] * len(orvand.c._signatures[n]["inputs"].split()))
                  for n in orvand.c.names]
        answered = 0
        for call in calls:
            for v in values:
                try:
                    call(v)
                except (TypeError, ValueError, OverflowError):
                    pass
                answered += 1
        print(answered)
        """
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert int(done.stdout) > 100 * 14
