import json
import math

import pytest

from quorvindel import QueryWorld

NAN = float("nan")


@pytest.fixture
def unit_shapes():
    """Sphere id 1 of radius 1 at the origin and box id 2 [-1, -1, -1]-[1, 1, 1] at x + 10."""
    w = QueryWorld()
    w.add_sphere(1, [0, 0, 0], 1.0, False)
    w.add_aabb(2, [9, -1, -1], [11, 1, 1], False)
    return w


@pytest.mark.parametrize(
    "origin, direction, text",
    [
        ([-5, 0, 0], [2, 0, 0], '{"t":4,"body_index":1,"normal":[-1,0,0],"point":[-1,0,0]}'),
        ([0, 0, 0], [1, 0, 0], '{"t":1,"body_index":1,"normal":[1,0,0],"point":[1,0,0]}'),
        ([10.5, 0, 0], [1, 0, 0], '{"t":0,"body_index":2,"normal":[0,0,0],"point":[10.5,0,0]}'),
        ([15, 0, 0], [-1, 0, 0], '{"t":4,"body_index":2,"normal":[1,0,0],"point":[11,0,0]}'),
        ([10, -5, 0], [0, 3, 0], '{"t":4,"body_index":2,"normal":[0,-1,0],"point":[10,-1,0]}'),
        ([0, 0.5, -3], [0, 0, 1], '{"t":2.1339745962155616,"body_index":1,"normal":[0,0.5000000000000001,-0.8660254037844386],"point":[0,0.5,-0.8660254037844384]}'),
        ([10.5, 0, 0], [0, 0, 0], '{"t":0,"body_index":2,"normal":[0,0,0],"point":[10.5,0,0]}'),
        ([9, 0, 0], [0, 0, 0], None),
        ([0, 0, 0], [0, 0, 0], None),
        ([0, 5, 0], [1, 0, 0], None),
        ([5, 0, 0], [0, 0, 1e-13], None),
    ],
    ids=["sphere", "inside-sphere", "inside-box", "box-from-+x", "box-from-below", "sphere-off-axis",
         "zero-dir-inside-box", "zero-dir-on-box-face", "zero-dir-inside-sphere", "miss", "tiny-dir"],
)
def test_raycast_closest(unit_shapes, origin, direction, text):
    assert unit_shapes.raycast_closest_json(origin, direction) == text
    hits = json.loads(unit_shapes.raycast_all_json(origin, direction))
    assert (hits[0] if hits else None) == (None if text is None else json.loads(text))


def test_raycast_all_is_sorted_and_ties_keep_insertion_order():
    w = QueryWorld()
    w.add_aabb(5, [4, -1, -1], [6, 1, 1], False)
    w.add_sphere(3, [0, 0, 0], 1.0, False)
    w.add_aabb(4, [-1, -1, -1], [1, 1, 1], False)
    hits = json.loads(w.raycast_all_json([-5, 0, 0], [1, 0, 0]))
    assert [(h["body_index"], h["t"]) for h in hits] == [(3, 4), (4, 4), (5, 9)]
    assert json.loads(w.raycast_closest_json([-5, 0, 0], [1, 0, 0]))["body_index"] == 3


def test_k_nearest_measures_from_surfaces():
    w = QueryWorld()
    w.add_sphere(1, [0, 0, 0], 1.0, False)
    w.add_aabb(2, [2, 2, 2], [3, 3, 3], False)
    # The point lies inside the sphere: distance 0, not its depth 1.
    assert w.k_nearest_json([0, 0, 0], 5) == "[[1,0],[2,3.4641016151377544]]"
    assert w.k_nearest_json([0, 0, 0], 1) == "[[1,0]]"
    assert w.k_nearest_json([0, 0, 0], 0) == "[]"
    assert w.k_nearest_json([5, 0, 0], 2) == "[[2,3.4641016151377544],[1,4]]"
    assert w.k_nearest_json([2.5, 2.5, 2.5], 2**64 - 1) == "[[2,0],[1,3.3301270189221936]]"


def test_k_nearest_ties_keep_insertion_order_and_nan_goes_last():
    w = QueryWorld()
    w.add_sphere(9, [0, 0, 0], NAN, False)
    w.add_sphere(8, [3, 0, 0], 1.0, False)
    w.add_sphere(7, [-3, 0, 0], 1.0, False)
    w.add_aabb(6, [0, 2, 0], [0, 2, 0], False)
    assert w.k_nearest_json([0, 0, 0], 10) == "[[8,2],[7,2],[6,2],[9,NaN]]"
    assert w.k_nearest_json([0, 0, 0], 2) == "[[8,2],[7,2]]"


@pytest.mark.parametrize(
    "center, radius, ids",
    [
        ([0, 0, 0], 1.0, [1, 2]),       # inside the big sphere and inside the box
        ([0, 0, 0], 0.0, [1, 2]),
        ([7, 0, 0], 2.0, [1]),          # exactly at the query radius
        ([7, 0, 0], -2.0, [1]),         # a negative radius acts as its magnitude
        ([7, 0, 0], 1.999, []),
        ([0, 4, 0], 1.0, [1, 3]),
        ([0, 7, 0], 1.0, [3]),
        ([NAN, 0, 0], 100.0, []),
    ],
)
def test_overlap_sphere(center, radius, ids):
    w = QueryWorld()
    w.add_sphere(1, [0, 0, 0], 5.0, False)
    w.add_aabb(2, [-1, -1, -1], [1, 1, 1], False)
    w.add_aabb(3, [-1, 5, -1], [1, 6, 1], True)
    assert w.overlap_sphere(center, radius) == ids


@pytest.mark.parametrize(
    "lo, hi, ids",
    [
        ([1, -5, -5], [2, 5, 5], [1, 1]),          # touching the sphere's bounds at one face
        ([0.9, 0.9, 0.9], [2, 2, 2], [1, 1]),      # the bounds' corner, outside the sphere itself
        ([1.01, 1.01, 1.01], [2, 2, 2], []),
        ([6, 6, 6], [7, 7, 7], [2]),               # touching the box corner
        ([-2, -5, -5], [-1, 5, 5], [1, 1]),        # touching the sphere's bounds at its low x face
        ([-5, -3, -5], [5, -1, 5], [1, 1]),        # ... its low y face
        ([-5, -5, -3], [5, 5, -1], [1, 1]),        # ... its low z face
        ([-5, -5, -5], [5, 5, -1.0001], []),
        ([4, 4, 4], [5, 5, 5], [2]),               # touching the box's low corner
        ([5.5, 4, 6], [7, 5, 8], [2]),             # the box's low y face and high z face at once
        ([-10, -10, -10], [10, 10, 10], [1, 2, 1]),
        ([2, 2, 2], [-2, -2, -2], []),
        ([NAN, -10, -10], [10, 10, 10], []),
    ],
)
def test_overlap_aabb_uses_bounds(lo, hi, ids):
    w = QueryWorld()
    w.add_sphere(1, [0, 0, 0], 1.0, False)
    w.add_aabb(2, [5, 5, 5], [6, 6, 6], True)
    w.add_sphere(1, [0, 0, 0], 1.0, True)  # the same id twice is listed twice
    assert w.overlap_aabb(lo, hi) == ids


def test_remove_clear_and_sleeping_entries():
    w = QueryWorld()
    assert (w.len(), w.is_empty()) == (0, True)
    w.add_sphere(4, [0, 0, 0], 1.0, True)
    w.add_aabb(5, [2, 0, 0], [3, 1, 1], False)
    w.add_sphere(4, [6, 0, 0], 1.0, False)
    assert (w.len(), w.is_empty()) == (3, False)
    # Sleeping entries take part in every query.
    assert json.loads(w.raycast_closest_json([-5, 0, 0], [1, 0, 0]))["body_index"] == 4
    assert w.k_nearest_json([0, 0, 0], 1) == "[[4,0]]"
    assert w.remove(4) == 2
    assert w.remove(4) == 0
    assert w.remove(99) == 0
    assert w.overlap_sphere([0, 0, 0], 100.0) == [5]
    w.clear()
    assert (w.len(), w.raycast_closest_json([-5, 0, 0], [1, 0, 0]), w.k_nearest_json([0, 0, 0], 3)) == (0, None, "[]")


def test_large_ids_and_degenerate_shapes():
    w = QueryWorld()
    w.add_sphere(2**64 - 1, [0, 0, 0], -1.0, False)  # stored as given
    assert w.overlap_sphere([3, 0, 0], 4.0) == [2**64 - 1]
    assert w.raycast_closest_json([-5, 0, 0], [1, 0, 0]) == (
        '{"t":4,"body_index":18446744073709551615,"normal":[-1,0,0],"point":[-1,0,0]}'
    )
    assert w.k_nearest_json([0, 0, 0], 1) == "[[18446744073709551615,1]]"


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda w: w.add_sphere(-1, [0, 0, 0], 1.0, False), OverflowError),
        (lambda w: w.add_aabb(2**64, [0, 0, 0], [1, 1, 1], False), OverflowError),
        (lambda w: w.remove(-1), OverflowError),
        (lambda w: w.k_nearest_json([0, 0, 0], -1), OverflowError),
        (lambda w: w.add_sphere(1, [0, 0], 1.0, False), ValueError),
        (lambda w: w.raycast_closest_json([0, 0, 0], [1, 0, 0, 0]), ValueError),
        (lambda w: w.overlap_aabb("abc", [1, 1, 1]), TypeError),
        (lambda w: w.overlap_sphere([0, 0, 0], "1"), TypeError),
    ],
    ids=["neg-id", "big-id", "neg-remove", "neg-k", "short-center", "long-direction", "str-min", "str-radius"],
)
def test_argument_errors(call, error):
    w = QueryWorld()
    with pytest.raises(error):
        call(w)
    assert w.len() == 0


def test_class_docstring():
    assert QueryWorld.__doc__ == "Spatial query world \u2014 accelerated raycasting and overlap tests."
