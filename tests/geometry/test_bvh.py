import math

import pytest

from quorvindel import geometry

PyAabb = geometry.PyAabb
PyBvh = geometry.PyBvh

NONE = 18446744073709551615


def cube(cx, cy=0.0, cz=0.0, h=0.5):
    return PyAabb([cx - h, cy - h, cz - h], [cx + h, cy + h, cz + h])


def test_aabb_measures():
    b = PyAabb([0, 0, 0], [1, 2, 3])
    assert b.center() == [0.5, 1.0, 1.5]
    assert b.half_extents() == [0.5, 1.0, 1.5]
    assert b.surface_area() == 22.0
    # inverted corners are used as given
    assert PyAabb([1, 0, 0], [0, 1, 1]).surface_area() == -2.0


@pytest.mark.parametrize(
    "other, expected",
    [
        (([1, 0, 0], [2, 1, 1]), True),  # shared face
        (([1.0000001, 0, 0], [2, 1, 1]), False),
        (([0.2, 0.2, 0.2], [0.3, 0.3, 0.3]), True),  # inside
        (([0, 2, 0], [1, 3, 1]), False),
    ],
    ids=["touching", "gap", "inside", "apart-on-y"],
)
def test_aabb_overlaps_inclusive(other, expected):
    assert PyAabb([0, 0, 0], [1, 1, 1]).overlaps(PyAabb(*other)) is expected


def test_empty_tree():
    t = PyBvh.build([])
    assert (t.node_count(), t.root) == (0, 0)
    assert t.query_aabb(cube(0)) == []
    assert t.raycast([0, 0, 0], [1, 0, 0]) == []
    assert t.nearest_neighbor([0, 0, 0]) is None
    assert t.get_items() == []


def test_single_leaf():
    t = PyBvh.build([cube(0)])
    assert (t.node_count(), t.root) == (1, 0)
    assert t.query_aabb(PyAabb([0.5, 0.5, 0.5], [2, 2, 2])) == [0]


def test_three_cubes_node_layout_and_query_order():
    t = PyBvh.build([cube(2), cube(0), cube(1)])
    assert t.node_count() == 5
    assert t.root == 4
    # leaves in post-order: item 1, item 2, item 0; the query walks left first
    assert t.query_aabb(PyAabb([-10, -10, -10], [10, 10, 10])) == [1, 2, 0]
    assert [b.get_min() for b in t.get_items()] == [[1.5, -0.5, -0.5], [-0.5, -0.5, -0.5], [0.5, -0.5, -0.5]]


def test_equal_centres_keep_given_order():
    t = PyBvh.build([PyAabb([0, 0, 0], [2, 1, 1]), PyAabb([0.5, 0, 0], [1.5, 1, 1])])
    assert t.query_aabb(PyAabb([0, 0, 0], [2, 1, 1])) == [0, 1]
    t = PyBvh.build([PyAabb([0.5, 0, 0], [1.5, 1, 1]), PyAabb([0, 0, 0], [2, 1, 1])])
    assert t.query_aabb(PyAabb([0, 0, 0], [2, 1, 1])) == [0, 1]


def test_items_are_copies():
    boxes = [cube(0), cube(3)]
    t = PyBvh.build(boxes)
    items = t.get_items()
    assert items[0] is not boxes[0]
    assert items[1].center() == [3.0, 0.0, 0.0]


def test_raycast_sorted_by_distance_with_normalised_direction():
    t = PyBvh.build([cube(6), cube(2), cube(4), cube(0, 5)])
    hits = t.raycast([-1, 0, 0], [10, 0, 0])
    assert hits == [(2.5, 1), (4.5, 2), (6.5, 0)]
    assert all(isinstance(d, float) and isinstance(i, int) for d, i in hits)


def test_raycast_cases():
    t = PyBvh.build([cube(0), cube(3)])
    assert t.raycast([0, 0, 0], [1, 0, 0]) == [(0.0, 0), (2.5, 1)]  # starts inside box 0
    assert t.raycast([-2, 0, 0], [-1, 0, 0]) == []  # pointing away
    assert t.raycast([0, 0, 0], [0, 0, 0]) == [(0.0, 0)]  # zero direction: boxes holding the origin
    assert t.raycast([0, 0], [1, 0, 0]) == []
    assert t.raycast([0, 0, 0], [1, 0]) == []


def test_raycast_parallel_on_boundary_hits():
    t = PyBvh.build([PyAabb([0, 0, 0], [1, 1, 1])])
    assert t.raycast([1.0, 0.5, -3], [0, 0, 1]) == [(3.0, 0)]
    assert t.raycast([1.0000001, 0.5, -3], [0, 0, 1]) == []


def test_nearest_neighbor():
    t = PyBvh.build([cube(-1), cube(1), cube(5)])
    assert t.nearest_neighbor([0, 0, 0]) == 0  # tie goes to the lower position
    assert t.nearest_neighbor([4, 0, 0]) == 2
    assert t.nearest_neighbor([4, 0]) is None
    t = PyBvh.build([PyAabb([math.nan] * 3, [math.nan] * 3), cube(9)])
    assert t.nearest_neighbor([0, 0, 0]) == 1


def test_tree_has_no_setters():
    with pytest.raises(AttributeError):
        PyBvh.build([]).root = 3
    assert {"left", "right", "item", "get_aabb"} <= set(dir(geometry.PyBvhNode))


def test_large_tree_is_consistent_with_brute_force():
    import random

    rng = random.Random(7)
    boxes = []
    for _ in range(500):
        c = [rng.uniform(-50, 50) for _ in range(3)]
        h = [rng.uniform(0.1, 3) for _ in range(3)]
        boxes.append(PyAabb([c[i] - h[i] for i in range(3)], [c[i] + h[i] for i in range(3)]))
    t = PyBvh.build(boxes)
    assert t.node_count() == 999 and t.root == 998
    q = PyAabb([-10, -10, -10], [10, 10, 10])
    assert sorted(t.query_aabb(q)) == [i for i, b in enumerate(boxes) if b.overlaps(q)]
