import math

import pytest

from quorvindel import SpatialGrid

NAN = float("nan")


@pytest.fixture
def line():
    """Ids 1 at x = 0, 2 at x = 3 and 3 at x = -3 in a grid of cell size 2."""
    g = SpatialGrid(2.0)
    g.insert(1, [0, 0, 0])
    g.insert(2, [3, 0, 0])
    g.insert(3, [-3, 0, 0])
    return g


@pytest.mark.parametrize("cell_size", [0.0, -0.0, -1.0, NAN, -math.inf])
def test_cell_size_must_be_positive(cell_size):
    with pytest.raises(ValueError, match="^cell_size must be positive$"):
        SpatialGrid(cell_size)


def test_insert_replaces_in_place_and_lookups_follow_removals():
    g = SpatialGrid(1.0)
    assert (g.len(), g.is_empty(), g.position(5)) == (0, True, None)
    g.insert(5, [0, 0, 0])
    g.insert(3, [1, 0, 0])
    g.insert(5, [2, 0, 0])
    assert (g.len(), g.position(5), g.contains(5)) == (2, [2.0, 0.0, 0.0], True)
    assert g.query_radius([0, 0, 0], 10.0) == [5, 3]
    g.update(7, [0, 0, 0])
    g.remove(7)
    assert (g.len(), g.contains(7), g.position(7)) == (2, False, None)
    # Removing the first entry must not confuse the lookups of the others.
    g.insert(9, [4, 0, 0])
    g.remove(5)
    g.update(9, [-4, 0, 0])
    g.insert(3, [3, 0, 0])
    assert (g.position(3), g.position(9), g.contains(5)) == ([3.0, 0.0, 0.0], [-4.0, 0.0, 0.0], False)
    assert g.k_nearest([0, 0, 0], 5) == [(3, 3.0), (9, 4.0)]
    g.insert(5, [0, 0, 0])
    assert g.query_aabb([-10, -10, -10], [10, 10, 10]) == [3, 9, 5]
    g.clear()
    assert (g.len(), g.is_empty(), g.nearest([0, 0, 0])) == (0, True, None)


@pytest.mark.parametrize(
    "lo, hi, ids",
    [
        ([0, -1, -1], [3, 1, 1], [1, 2]),     # faces through points 1 and 2
        ([-3, 0, 0], [-3, 0, 0], [3]),        # a point-sized box
        ([1, -1, -1], [-1, 1, 1], []),        # min above max on x
        ([-10, -10, -10], [10, 10, 10], [1, 2, 3]),
        ([-10, NAN, -10], [10, 10, 10], []),
    ],
)
def test_query_aabb(line, lo, hi, ids):
    assert line.query_aabb(lo, hi) == ids


@pytest.mark.parametrize(
    "cell_size, center, radius, ids",
    [
        (2.0, [1.5, 0, 0], 1.5, [1, 2]),       # both exactly at the radius
        (2.0, [1.5, 0, 0], 1.4999, []),
        (2.0, [0, 0, 0], 3.0, [1, 2, 3]),
        (2.0, [0, 0, 0], NAN, []),
    ],
)
def test_query_radius(cell_size, center, radius, ids):
    g = SpatialGrid(cell_size)
    g.insert(1, [0, 0, 0])
    g.insert(2, [3, 0, 0])
    g.insert(3, [-3, 0, 0])
    assert g.query_radius(center, radius) == ids


@pytest.mark.parametrize("cell_size, ids", [(10.0, [1]), (1.0, [])])
def test_query_radius_negative(cell_size, ids):
    # The cell range of a negative radius is empty unless both offsets land
    # in one cell; there the distance test uses radius * radius.
    g = SpatialGrid(cell_size)
    g.insert(1, [5.2, 5.0, 5.0])
    assert g.query_radius([5.5, 5.5, 5.5], -0.9) == ids


def test_nearest_prefers_the_earliest_of_equals(line):
    assert line.nearest([0.5, 0, 0]) == (1, 0.5)
    line.remove(1)
    assert line.nearest([0, 0, 0]) == (2, 3.0)
    assert line.nearest([0, 4, 0]) == (2, 5.0)


def test_k_nearest(line):
    assert line.k_nearest([0, 0, 0], 2**64 - 1) == [(1, 0.0), (2, 3.0), (3, 3.0)]
    assert line.k_nearest([-1, 0, 0], 2) == [(1, 1.0), (3, 2.0)]
    assert line.k_nearest([0, 0, 0], 0) == []
    assert SpatialGrid(1.0).k_nearest([0, 0, 0], 3) == []


def test_nan_positions_are_stored_and_sort_last():
    g = SpatialGrid(1.0)
    g.insert(4, [NAN, 0, 0])
    g.insert(5, [1, 0, 0])
    assert math.isnan(g.position(4)[0])
    assert g.query_aabb([-10, -10, -10], [10, 10, 10]) == [5]
    assert g.query_radius([0, 0, 0], 10.0) == [5]
    nearest = g.nearest([0, 0, 0])  # a NaN best is never replaced
    assert nearest[0] == 4 and math.isnan(nearest[1])
    ranked = g.k_nearest([0, 0, 0], 5)
    assert ranked[0] == (5, 1.0) and ranked[1][0] == 4 and math.isnan(ranked[1][1])
    assert g.pairs_within_radius(1e300) == []


def test_pairs_within_radius(line):
    assert line.pairs_within_radius(3.0) == [(1, 2), (1, 3)]
    assert line.pairs_within_radius(6.0) == [(1, 2), (1, 3), (2, 3)]
    assert line.pairs_within_radius(2.9) == []
    assert line.pairs_within_radius(-3.0) == [(1, 2), (1, 3)]
    g = SpatialGrid(1.0)
    g.insert(9, [0, 0, 0])
    g.insert(4, [0.5, 0, 0])
    g.insert(2, [50, 0, 0])
    assert g.pairs_within_radius(1.0) == [(4, 9)]


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda g: g.insert(-1, [0, 0, 0]), OverflowError),
        (lambda g: g.insert(2**32, [0, 0, 0]), OverflowError),
        (lambda g: g.update(-1, [0, 0, 0]), OverflowError),
        (lambda g: g.contains(2**32), OverflowError),
        (lambda g: g.k_nearest([0, 0, 0], -1), OverflowError),
        (lambda g: g.insert(1, [0, 0]), ValueError),
        (lambda g: g.query_aabb([0, 0, 0], [1, 1, 1, 1]), ValueError),
        (lambda g: g.nearest("xyz"), TypeError),
    ],
    ids=["neg-insert", "big-insert", "neg-update", "big-contains", "neg-k", "short-position", "long-max", "str"],
)
def test_argument_errors(call, error):
    g = SpatialGrid(1.0)
    with pytest.raises(error):
        call(g)
    assert g.len() == 0
    assert g.insert(2**32 - 1, [0, 0, 0]) is None and g.contains(2**32 - 1)
