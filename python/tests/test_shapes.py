"""Arguments as NumPy broadcasts them, results in the broadcast shape, and
scalars out for scalars in, through every public function."""

import numpy as np
import pytest

import orvand

# Each public function with arguments that are points in Russia, and the
# number of results it gives.
CALLS = [
    ("gk_forward", lambda a, b: orvand.gk_forward(a, b), (55.75, 37.62), 2),
    ("gk_inverse", lambda a, b: orvand.gk_inverse(a, b), (6181699.0886, 7413344.6199), 2),
    ("inverse", lambda a, b: orvand.inverse(a, b, 59.93, 30.34), (55.75, 37.62), 3),
    ("direct", lambda a, b: orvand.direct(a, b, 300.0, 600000.0), (55.75, 37.62), 3),
    ("distance", lambda a, b: (orvand.distance(a, b, 59.93, 30.34),), (55.75, 37.62), 1),
    ("convert", lambda a, b: orvand.convert("SK42", "WGS84", a, b, 150.0), (55.75, 37.62), 3),
]


@pytest.mark.parametrize("name, call, point, count", CALLS, ids=[c[0] for c in CALLS])
def test_scalars_give_python_floats(name, call, point, count):
    results = call(*point)
    assert len(results) == count
    assert all(type(r) is float for r in results), [type(r) for r in results]


@pytest.mark.parametrize("name, call, point, count", CALLS, ids=[c[0] for c in CALLS])
@pytest.mark.parametrize(
    "shape_a, shape_b, shape",
    [
        ((), (), ()),
        ((1,), (), (1,)),
        ((5,), (5,), (5,)),
        ((5,), (), (5,)),
        ((3, 1), (4,), (3, 4)),  # a column against a row
        ((2, 3, 4), (3, 1), (2, 3, 4)),
        ((0,), (), (0,)),
        ((0, 3), (3,), (0, 3)),
    ],
)
def test_broadcasting_matches_pointwise(name, call, point, count, shape_a, shape_b, shape):
    # Small offsets so that no two points are the same.
    a = point[0] + np.arange(int(np.prod(shape_a))).reshape(shape_a) * 1e-3
    b = point[1] + np.arange(int(np.prod(shape_b))).reshape(shape_b) * 1e-3
    results = call(a, b)
    a_full, b_full = np.broadcast_arrays(a, b)
    for r in results:
        assert np.shape(r) == shape
    # Every element equals the call on its own scalars.
    for index in np.ndindex(*shape):
        one = call(float(a_full[index]), float(b_full[index]))
        for r, o in zip(results, one):
            assert np.asarray(r)[index] == o or (np.isnan(o) and np.isnan(np.asarray(r)[index]))


@pytest.mark.parametrize(
    "value",
    [[55.75, 56.0], (55.75, 56.0), np.array([55.75, 56.0], dtype=np.float32), np.array([55, 56], dtype=np.int64)],
    ids=["list", "tuple", "float32", "int64"],
)
def test_sequences_and_dtypes_are_taken_as_float64(value):
    x, y = orvand.gk_forward(value, 37.62)
    expected_x, expected_y = orvand.gk_forward(np.asarray(value, dtype=np.float64), 37.62)
    assert x.dtype == np.float64 and np.array_equal(x, expected_x) and np.array_equal(y, expected_y)


def test_non_contiguous_input_reads_the_right_elements():
    lat = np.linspace(40, 70, 20).reshape(4, 5)
    x, _ = orvand.gk_forward(lat.T, 37.62)  # a transposed, non-contiguous view
    assert np.array_equal(x, orvand.gk_forward(np.ascontiguousarray(lat.T), 37.62)[0])


def test_zero_d_arrays_give_scalars():
    assert type(orvand.gk_forward(np.float64(55.75), np.array(37.62))[0]) is float


# A NaN argument gives NaN in every result of its point, and the points
# around it are unaffected: (call of one argument, a good value for it).
NAN_CASES = [
    ("gk_forward latitude", lambda v: orvand.gk_forward(v, 37.62), 55.75),
    ("gk_inverse easting", lambda v: orvand.gk_inverse(6181699.0886, v), 7413344.6199),
    ("inverse latitude", lambda v: orvand.inverse(v, 37.62, 59.93, 30.34), 55.75),
    ("direct azimuth", lambda v: orvand.direct(55.75, 37.62, v, 1000.0), 300.0),
    ("haversine longitude", lambda v: (orvand.distance(55.75, v, 59.93, 30.34, method="haversine"),), 37.62),
    ("convert from plane", lambda v: orvand.convert("SK42-GK", "WGS84", v, 7413344.6199), 6181699.0886),
    ("convert to plane", lambda v: orvand.convert("WGS84", "SK42-GK", 55.75, v, 0.0), 37.62),
]


@pytest.mark.parametrize("name, call, good", NAN_CASES, ids=[c[0] for c in NAN_CASES])
def test_nan_in_gives_nan_out_and_leaves_neighbours_alone(name, call, good):
    results = call(np.array([np.nan, good, np.nan]))
    alone = call(good)
    for r, expected in zip(results, alone):
        assert np.isnan(r[0]) and np.isnan(r[2])
        assert r[1] == expected
