import math

import pytest

from quorvindel import world

PyAabb = world.PyAabb
PySphere = world.PySphere
PyConvexHull = world.PyConvexHull


def test_unit_box():
    b = PyAabb.unit()
    assert (b.volume(), b.surface_area()) == (1.0, 6.0)
    assert b.center() == [0.0, 0.0, 0.0]
    assert b.half_extents() == [0.5, 0.5, 0.5]
    assert (b.min, b.max) == ([-0.5, -0.5, -0.5], [0.5, 0.5, 0.5])


def test_inverted_box_volume_and_area():
    b = PyAabb([0, 1, 0], [1, 0, 1])
    assert b.volume() == 0.0
    assert b.surface_area() == 2.0 * ((1 * -1 + -1 * 1) + 1 * 1)
    assert PyAabb([0, 0, 0], [math.nan, 1, 1]).volume() == 0.0


def test_from_center_half_extents_and_properties_copy():
    b = PyAabb.from_center_half_extents([1, 2, 3], [1, -1, 0.5])
    assert (b.min, b.max) == ([0.0, 3.0, 2.5], [2.0, 1.0, 3.5])
    m = b.min
    m[0] = 99.0
    assert b.min[0] == 0.0
    b.max = [5, 5, 5]
    assert b.max == [5.0, 5.0, 5.0]
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        b.min = [1, 2]


@pytest.mark.parametrize(
    "p, inside", [([1, 0.5, 0.5], True), ([0, 0, 0], True), ([1.0000001, 0.5, 0.5], False)], ids=["face", "corner", "out"]
)
def test_contains_point_boundary(p, inside):
    assert PyAabb([0, 0, 0], [1, 1, 1]).contains_point(p) is inside


def test_intersects_and_merged():
    a = PyAabb([0, 0, 0], [1, 1, 1])
    assert a.intersects(PyAabb([1, 0, 0], [2, 1, 1]))
    assert not a.intersects(PyAabb([1.5, 0, 0], [2, 1, 1]))
    m = a.merged(PyAabb([2, -1, 0], [3, 0.5, 4]))
    assert (m.min, m.max) == ([0.0, -1.0, 0.0], [3.0, 1.0, 4.0])
    n = PyAabb([math.nan, 0, 0], [1, 1, 1]).merged(a)
    assert n.min == [0.0, 0.0, 0.0]


def test_sphere_radius_clamp_only_in_constructor():
    s = PySphere([0, 0, 0], -2.0)
    assert s.radius == 0.0
    assert PySphere([0, 0, 0], math.nan).radius == 0.0
    s.radius = -2.0
    assert s.radius == -2.0


def test_sphere_queries():
    s = PySphere.unit()
    assert s.volume() == 4.1887902047863905
    assert s.surface_area() == 12.566370614359172
    assert s.signed_distance([2, 0, 0]) == 1.0
    assert s.signed_distance([0, 0, 0]) == -1.0
    assert s.contains_point([1, 0, 0]) and not s.contains_point([1, 0, 1e-7])
    assert s.overlaps(PySphere([2, 0, 0], 1.0))
    assert not s.overlaps(PySphere([2.000001, 0, 0], 1.0))
    box = PySphere([1, 2, 3], 0.5).aabb()
    assert isinstance(box, PyAabb)
    assert (box.min, box.max) == ([0.5, 1.5, 2.5], [1.5, 2.5, 3.5])
    s.center = [1, 1, 1]
    assert s.center == [1.0, 1.0, 1.0]


def test_empty_hull():
    h = PyConvexHull([])
    assert h.vertex_count() == 0
    assert h.aabb() is None and h.centroid() is None and h.support([1, 0, 0]) is None
    assert h.may_contain_point([0, 0, 0]) is False


def test_unit_cube_hull():
    h = PyConvexHull.unit_cube()
    assert h.vertex_count() == 8
    assert h.vertices[1] == [0.5, -0.5, -0.5]
    assert h.support([1, 1, 1]) == [0.5, 0.5, 0.5]
    assert h.support([1, 0, 0]) == [0.5, 0.5, 0.5]  # ties go to the last vertex (6)
    assert h.support([0, -1, 0]) == [0.5, -0.5, 0.5]  # vertex 5 over 0, 1, 4
    assert h.centroid() == [0.0, 0.0, 0.0]
    b = h.aabb()
    assert (b.min, b.max) == ([-0.5] * 3, [0.5] * 3)
    assert h.may_contain_point([0.5, 0.5, 0.5]) and not h.may_contain_point([0.6, 0, 0])


def test_hull_vertices_property():
    h = PyConvexHull([[0, 0, 0], [2, 4, 6]])
    assert h.centroid() == [1.0, 2.0, 3.0]
    h.vertices = [[1, 1, 1]]
    assert h.vertices == [[1.0, 1.0, 1.0]]
    with pytest.raises(ValueError, match="expected a sequence of length 3"):
        h.vertices = [[1, 1]]
    assert h.vertices == [[1.0, 1.0, 1.0]]
    hull = PyConvexHull([[math.nan, 0, 0], [1, 1, 1], [-1, 0, 0]])
    assert hull.aabb().min == [-1.0, 0.0, 0.0]
