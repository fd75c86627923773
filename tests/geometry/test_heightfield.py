import math

import pytest

from quorvindel import geometry

PyHeightfield = geometry.PyHeightfield


@pytest.fixture
def bump():
    # 2 x 2 samples, only column 1 / row 1 raised; scale_y halves heights
    h = PyHeightfield(2, 2, 1.0, 1.0, 0.5)
    h.set_height(1, 1, 4.0)
    return h


def test_new_field_is_flat_with_up_normal():
    h = PyHeightfield(4, 3, 1.0, 2.0, 1.0)
    assert h.data == [0.0] * 12
    assert h.height_at(1.3, 2.7) == 0.0
    n = h.normal_at(1.0, 1.0)
    assert n == [0.0, 1.0, 0.0]
    assert math.copysign(1, n[0]) == -1 and math.copysign(1, n[2]) == -1


@pytest.mark.parametrize(
    "x, z, expected",
    [(0.5, 0.5, 0.5), (1.0, 1.0, 2.0), (0.0, 0.0, 0.0), (1.0, 0.5, 1.0), (100.0, 100.0, 2.0), (-5.0, 1.0, 0.0)],
    ids=["centre", "corner", "origin", "edge-mid", "far-outside", "clamped-x"],
)
def test_bilinear_height(bump, x, z, expected):
    assert bump.height_at(x, z) == expected


def test_data_is_raw_and_a_copy():
    h = PyHeightfield(2, 2, 1.0, 1.0, 2.0)
    h.set_height(0, 0, 3.0)
    d = h.data
    assert d[0] == 3.0
    assert h.height_at(0, 0) == 6.0
    d[0] = 99.0
    assert h.data[0] == 3.0


def test_set_height_outside_grid_is_ignored(bump):
    before = bump.data
    assert bump.set_height(2, 0, 9.0) is None
    assert bump.set_height(0, 2, 9.0) is None
    assert bump.data == before


def test_normal_on_slope():
    # height = x along a 3 x 2 grid: gradient 1 in x
    h = PyHeightfield(3, 2, 1.0, 1.0, 1.0)
    for r in range(2):
        for c in range(3):
            h.set_height(c, r, float(c))
    n = h.normal_at(1.0, 0.5)
    s = 1 / math.sqrt(2)
    assert n == pytest.approx([-s, s, 0.0])


def test_raycast():
    h = PyHeightfield(10, 10, 1.0, 1.0, 1.0)
    step = 2 * (10 + 10) / 1000
    t = h.raycast([5, 3, 5], [0, -2, 0])
    assert t == pytest.approx(round(3 / step) * step)
    assert t >= 3.0
    assert h.raycast([5, 3, 5], [0, 1, 0]) is None
    assert h.raycast([5, -1, 5], [1, 0, 0]) == 0.0
    assert h.raycast([5, 3, 5], [0, -1]) is None
    assert h.raycast([5, 3], [0, -1, 0]) is None


def test_unsigned_arguments_refuse_negatives(bump):
    with pytest.raises(OverflowError):
        PyHeightfield(-1, 2, 1.0, 1.0, 1.0)
    with pytest.raises(OverflowError):
        bump.set_height(-1, 0, 1.0)
    with pytest.raises(OverflowError):
        bump.cols = -2


def test_huge_grid_is_refused_before_allocation():
    with pytest.raises((MemoryError, ValueError)):
        PyHeightfield(2**40, 2**40, 1.0, 1.0, 1.0)
    with pytest.raises((MemoryError, ValueError)):
        PyHeightfield(2**63, 4, 1.0, 1.0, 1.0)


# Dimensions changed after construction no longer match the stored heights.
@pytest.mark.parametrize(
    "call",
    [
        lambda h: h.height_at(0.5, 0.5),
        lambda h: h.normal_at(0.5, 0.5),
        lambda h: h.raycast([0, 1, 0], [0, -1, 0]),
        lambda h: h.set_height(1, 1, 1.0),
    ],
    ids=["height_at", "normal_at", "raycast", "set_height"],
)
@pytest.mark.parametrize("dims", [(3, 2), (2, 3), (2**40, 2**40)], ids=["cols", "rows", "huge"])
def test_grown_dimensions_raise(bump, call, dims):
    bump.cols, bump.rows = dims
    with pytest.raises(ValueError, match="fewer than cols \\* rows"):
        call(bump)


def test_shrunk_dimensions_read_within_data(bump):
    bump.cols = 1
    assert bump.cols == 1
    assert len(bump.data) == 4
    assert bump.height_at(5.0, 0.0) == 0.0


@pytest.mark.parametrize("dims", [(0, 3), (3, 0)], ids=["no-cols", "no-rows"])
def test_empty_grid_raises(dims):
    h = PyHeightfield(*dims, 1.0, 1.0, 1.0)
    assert h.data == []
    assert h.set_height(0, 0, 1.0) is None
    for call in (lambda: h.height_at(0, 0), lambda: h.normal_at(0, 0), lambda: h.raycast([0, 0, 0], [0, -1, 0])):
        with pytest.raises(ValueError, match="no samples"):
            call()


def test_extreme_positions_do_not_crash(bump):
    for x in (1e300, -1e300, math.inf, -math.inf, math.nan):
        bump.height_at(x, 0.5)
        bump.normal_at(x, x)
    assert bump.height_at(1e300, 1e300) == 2.0
