import math

import pytest

from quorvindel import geometry

PyShape = geometry.PyShape
PyConvexHull = geometry.PyConvexHull


@pytest.mark.parametrize(
    "shape, volume, area, aabb",
    [
        (PyShape.sphere(1.0), 4.1887902047863905, 12.566370614359172, ([-1.0, -1.0, -1.0], [1.0, 1.0, 1.0])),
        (PyShape.box_shape(1, 2, 3), 48.0, 88.0, ([-1.0, -2.0, -3.0], [1.0, 2.0, 3.0])),
        (
            PyShape.capsule(0.5, 1.0),
            (0.5 * 1.3333333333333333 + 1.0 * 2) * (math.pi * 0.5 * 0.5),
            0.5 * 12.566370614359172 * 0.5 + 0.5 * 6.283185307179586 * 2 * 1.0,
            ([-0.5, -1.5, -0.5], [0.5, 1.5, 0.5]),
        ),
        (
            PyShape.cylinder(2.0, 1.5),
            math.pi * 2.0 * 2.0 * 2 * 1.5,
            6.283185307179586 * 2.0 * (1.5 * 2 + 2.0),
            ([-2.0, -1.5, -2.0], [2.0, 1.5, 2.0]),
        ),
        (
            PyShape.cone(1.0, 1.5),
            1.0471975511965976 * 1.0 * 1.0 * 2 * 1.5,
            math.pi * 1.0 * (math.sqrt(3.0 * 3.0 + 1.0) + 1.0),
            ([-1.0, -1.5, -1.0], [1.0, 1.5, 1.0]),
        ),
        (
            PyShape.torus(2.0, 0.5),
            2.0 * 19.739208802178716 * 0.5 * 0.5,
            2.0 * 39.47841760435743 * 0.5,
            ([-2.5, -0.5, -2.5], [2.5, 0.5, 2.5]),
        ),
        (PyShape.sphere(-1.0), -4.1887902047863905, 12.566370614359172, ([1.0, 1.0, 1.0], [-1.0, -1.0, -1.0])),
    ],
    ids=["sphere", "box", "capsule", "cylinder", "cone", "torus", "negative-sphere"],
)
def test_shape_formulas(shape, volume, area, aabb):
    assert shape.volume() == volume
    assert shape.surface_area() == area
    assert shape.aabb() == aabb


def test_box_hull_from_points():
    h = PyConvexHull.from_points([[0, 0, 0], [1, 2, 3, 99], [5, 5]])
    assert h.get_vertices() == [
        [0.0, 0.0, 0.0],
        [1.0, 0.0, 0.0],
        [1.0, 2.0, 0.0],
        [0.0, 2.0, 0.0],
        [0.0, 0.0, 3.0],
        [1.0, 0.0, 3.0],
        [1.0, 2.0, 3.0],
        [0.0, 2.0, 3.0],
    ]
    faces = h.get_faces()
    assert faces[:6] == [0, 1, 2, 0, 2, 3] and len(faces) == 36
    assert h.volume() == 6.0
    assert h.surface_area() == 22.0


def test_single_point_gives_eight_equal_corners():
    h = PyConvexHull.from_points([[1, 1, 1]])
    assert h.get_vertices() == [[1.0, 1.0, 1.0]] * 8
    assert h.volume() == 0.0


@pytest.mark.parametrize("points", [[], [[1, 2], [3]]], ids=["empty", "only-short"])
def test_empty_hull(points):
    h = PyConvexHull.from_points(points)
    assert h.get_vertices() == [] and h.get_faces() == []
    assert h.volume() == 0.0 and h.surface_area() == 0.0
    assert not h.gjk_overlap(PyConvexHull.from_points([[0, 0, 0], [1, 1, 1]]))
    assert not PyConvexHull.from_points([[0, 0, 0], [1, 1, 1]]).gjk_overlap(h)


def test_bounding_sphere_overlap():
    a = PyConvexHull.from_points([[0, 0, 0], [1, 1, 1]])
    near = PyConvexHull.from_points([[1.5, 0, 0], [2.5, 1, 1]])  # disjoint boxes, spheres overlap
    far = PyConvexHull.from_points([[5, 0, 0], [6, 1, 1]])
    assert a.gjk_overlap(near) and near.gjk_overlap(a)
    assert not a.gjk_overlap(far)
    # touching spheres (radius 0.5 each, centres 1 apart) do not overlap
    p = PyConvexHull.from_points([[0, 0, 0], [1, 0, 0]])
    q = PyConvexHull.from_points([[1, 0, 0], [2, 0, 0]])
    assert not p.gjk_overlap(q)


def test_nan_coordinate_replaces_nothing():
    h = PyConvexHull.from_points([[0, 0, 0], [math.nan, 2, 2], [1, 1, 1]])
    assert h.get_vertices()[6] == [1.0, 2.0, 2.0]
