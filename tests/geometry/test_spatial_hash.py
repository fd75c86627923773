import time

import pytest

from quorvindel import geometry

PySpatialHash = geometry.PySpatialHash


@pytest.fixture
def three():
    h = PySpatialHash(1.0)
    assert [h.insert(p) for p in ([0.5, 0.5, 0.5], [0.9, 0.1, 0.2], [1.5, 0.0, 0.0])] == [0, 1, 2]
    return h


def test_query_and_sphere_query(three):
    assert three.query([0.1, 0.1, 0.1]) == [0, 1]
    assert three.query([1.1, 0.1, 0.1]) == [2]
    assert three.query([5, 5, 5]) == []
    assert three.query([0.1, 0.1]) == []
    assert three.sphere_query([0, 0, 0], 1.0) == [0, 1]
    assert three.sphere_query([0, 0, 0], 1.5) == [0, 1, 2]  # on the sphere counts
    assert three.sphere_query([0, 0], 10.0) == []


def test_remove_detaches_but_keeps_point(three):
    three.remove(0)
    assert three.query([0.1, 0.1, 0.1]) == [1]
    assert len(three.get_points()) == 3
    assert three.insert([7, 7, 7]) == 3
    three.remove(99)  # unknown id: no-op
    with pytest.raises(OverflowError):
        three.remove(-1)


def test_short_insert_stores_nothing():
    h = PySpatialHash(1.0)
    assert h.insert([1, 2]) == 0
    assert h.get_points() == []
    assert h.insert([1, 2, 3, 4]) == 0
    assert h.get_points() == [[1.0, 2.0, 3.0]]


def test_negative_cells_and_visit_order():
    h = PySpatialHash(1.0)
    ids = [h.insert(p) for p in ([0.5, 0.5, 0.5], [-0.5, 0.5, 0.5], [0.5, -0.5, 0.5], [-0.5, -0.5, -0.5])]
    assert h.query([-0.1, 0.9, 0.9]) == [ids[1]]
    # cells visited with x outermost, then y, then z, each ascending
    assert h.sphere_query([0, 0, 0], 1.0) == [3, 1, 2, 0]


def test_cell_size_change_keeps_old_cells():
    h = PySpatialHash(1.0)
    i = h.insert([5, 5, 5])
    h.cell_size = 10.0
    assert h.cell_size == 10.0
    h.remove(i)
    h.cell_size = 1.0
    assert h.query([5, 5, 5]) == [i]


@pytest.mark.parametrize(
    "cell, radius",
    [(0.001, 1000.0), (0.0, 1.0), (1e-300, 1e300), (1.0, float("inf"))],
    ids=["huge-range", "zero-cell", "extreme", "inf-radius"],
)
def test_huge_ranges_return_quickly_in_visit_order(cell, radius):
    h = PySpatialHash(cell)
    pts = [[0.0005, 0.0, 0.0], [-0.0005, 0.0, 0.0], [0.0, 0.0005, 0.0], [0.0, -0.0005, -0.0005], [0.0, 0.0, 0.0]]
    ids = [h.insert(p) for p in pts]
    start = time.perf_counter()
    got = h.sphere_query([0, 0, 0], radius)
    assert time.perf_counter() - start < 0.5
    # reference: full visit order, computed in Python from the keys
    import math

    def key(p):
        def f(v):
            q = math.floor(v / cell) if cell else (0 if v == 0 else math.copysign(math.inf, v))
            return q

        return tuple(f(v) for v in p)

    inside = [i for i, p in zip(ids, pts) if radius * radius >= (p[0] ** 2 + p[1] ** 2) + p[2] ** 2]
    expected = sorted(inside, key=lambda i: (key(pts[i]), i))
    assert got == expected


def test_negative_reach_returns_nothing():
    h = PySpatialHash(1.0)
    h.insert([0, 0, 0])
    assert h.sphere_query([0, 0, 0], -2.5) == []
    # radius -0.5 still visits the neighbouring ring; radius^2 covers the point
    assert h.sphere_query([0, 0, 0], -0.5) == [0]
    # a negative cell size mirrors the quotient: ceil(5 / -1) + 1 < 0
    h = PySpatialHash(-1.0)
    h.insert([0, 0, 0])
    assert h.sphere_query([0, 0, 0], 5.0) == []


def test_small_and_large_range_paths_agree():
    import random

    rng = random.Random(3)
    h = PySpatialHash(0.5)
    for _ in range(400):
        h.insert([rng.uniform(-5, 5) for _ in range(3)])
    for r in (0.3, 1.0, 2.0, 4.0, 40.0):
        got = h.sphere_query([0.2, -0.1, 0.3], r)
        pts = h.get_points()
        want = {i for i, p in enumerate(pts) if r * r >= ((p[0] - 0.2) ** 2 + (p[1] + 0.1) ** 2) + (p[2] - 0.3) ** 2}
        assert set(got) == want and len(got) == len(want)
    # the visiting order sorts by cell key, ids within a cell by insertion
    got = h.sphere_query([0, 0, 0], 100.0)
    import math

    keys = [tuple(math.floor(v / 0.5) for v in p) for p in h.get_points()]
    assert got == sorted(range(400), key=lambda i: (keys[i], i))


def test_saturated_keys_at_the_integer_limits():
    h = PySpatialHash(1.0)
    for i in range(200):  # enough occupied cells for the cell-by-cell walk
        h.insert([i * 0.1 - 10, 0, 0])
    top = h.insert([1e300, 0, 0])
    bottom = h.insert([-1e300, 0, 0])
    assert h.query([2e300, 0, 0]) == [top]  # both saturate to the same cell
    assert h.sphere_query([1e300, 0, 0], 0.5) == [top]
    assert h.sphere_query([-1e300, 0, 0], 0.5) == [bottom]
