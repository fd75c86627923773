import math
import sys

import pytest

from quorvindel import geometry

T = geometry.PyGeometryTransform
Q = geometry.PyMeshQuality
PyTriangleMesh = geometry.PyTriangleMesh
MAX = sys.float_info.max


def test_identity():
    t = T.identity()
    assert t.apply_point([1, 2, 3]) == [1.0, 2.0, 3.0]
    assert t.get_axis() == [0.0, 1.0, 0.0] and t.get_translation() == [0.0, 0.0, 0.0]
    assert (t.angle, t.scale) == (0.0, 1.0)


def test_scale_rotate_translate_order():
    t = T.identity().with_scale(2.0).rotate([0, 0, 5], math.pi / 2).translate([1, 0, 0])
    assert t.get_axis() == [0.0, 0.0, 1.0]
    assert t.apply_point([1, 0, 0]) == pytest.approx([1.0, 2.0, 0.0], abs=1e-12)
    # Rodrigues about a tilted axis: a point on the axis stays, a third of a
    # turn about (1, 1, 1) cycles the coordinates
    t = T.identity().rotate([1, 1, 1], 2 * math.pi / 3)
    assert t.apply_point([2, 2, 2]) == pytest.approx([2, 2, 2])
    assert t.apply_point([1, 0, 0]) == pytest.approx([0, 1, 0], abs=1e-12)


def test_zero_axis_scales_by_cosine():
    t = T.identity().translate([1, 1, 1]).rotate([0, 0, 0], math.pi).with_scale(2.0)
    assert t.get_axis() == [0.0, 0.0, 0.0]
    assert t.apply_point([1, 2, 3]) == pytest.approx([-1.0, -3.0, -5.0])


def test_short_lists():
    t = T.identity().translate([5, 6, 7])
    assert t.apply_point([1, 2]) == [0.0, 0.0, 0.0]
    u = t.translate([5])  # too short: unchanged, still a new transform
    assert u is not t and u.get_translation() == [5.0, 6.0, 7.0]
    r = t.rotate([1], 0.5)
    assert r.get_axis() == [0.0, 1.0, 0.0] and r.angle == 0.5
    assert t.translate([1, 2, 3, 4]).get_translation() == [1.0, 2.0, 3.0]


def test_builders_change_self_and_return_copies():
    t1 = T.identity()
    t2 = t1.with_scale(3.0)
    assert t1.scale == 3.0 and t2.scale == 3.0
    t2.scale = 5.0
    assert t1.scale == 3.0
    t3 = t1.translate([1, 2, 3]).rotate([1, 0, 0], 0.25)
    assert t3.get_translation() == [1.0, 2.0, 3.0] and t3.angle == 0.25
    assert t2.get_translation() == [0.0, 0.0, 0.0]  # state at its own step
    t1.angle = 1.5
    assert t3.angle == 0.25


def test_apply_to_mesh_changes_the_mesh_in_place():
    mesh = PyTriangleMesh.from_raw([[0, 0, 0], [1, 0, 0], [0, 1, 0], [7, 7, 7]], [0, 1, 2, 9])
    T.identity().with_scale(2.0).rotate([1, 0, 0], math.pi).translate([0, 0, 1]).apply_to_mesh(mesh)
    v = mesh.get_vertices()
    expected = [[0, 0, 1], [2, 0, 1], [0, -2, 1], [14, -14, -13]]
    for got, want in zip(v, expected, strict=True):
        assert got == pytest.approx(want, abs=1e-12)
    assert mesh.get_indices() == [0, 1, 2, 9]
    # normals recomputed: the triangle now faces -z; the unused vertex has none
    assert mesh.get_normals()[0] == pytest.approx([0, 0, -1], abs=1e-12)
    assert mesh.get_normals()[3] == [0.0, 0.0, 0.0]
    empty = PyTriangleMesh()
    T.identity().apply_to_mesh(empty)
    assert empty.get_normals() == []
    with pytest.raises(TypeError):
        T.identity().apply_to_mesh([[0, 0, 0]])


def quality(vertices, indices):
    return Q.compute(PyTriangleMesh.from_raw(vertices, indices))


def test_quality_measures(left_sum):
    h = math.sqrt(3) / 2
    q = quality(
        [[0, 0, 0], [1, 0, 0], [0.5, h, 0], [0, 1, 0], [2, 0, 0]],
        [0, 1, 2,  0, 1, 3,  0, 1, 4,  0, 1, 7],
    )  # fmt: skip
    equilateral, right, degenerate, missing = range(4)
    assert q.aspect_ratios[equilateral] == pytest.approx(1.0)
    assert q.skewness[equilateral] == pytest.approx(0.0, abs=1e-12)
    assert q.areas[equilateral] == pytest.approx(h / 2)
    assert q.jacobians[equilateral] == pytest.approx(2 * q.areas[equilateral])
    assert q.skewness[right] == pytest.approx(0.5)
    assert q.aspect_ratios[right] == pytest.approx(math.sqrt(2) / (2 * math.sqrt(3) * (1 / (2 + math.sqrt(2)))))
    assert (q.aspect_ratios[degenerate], q.jacobians[degenerate]) == (MAX, 0.0)
    assert (q.skewness[degenerate], q.areas[degenerate]) == (1.0, 0.0)
    assert all(math.isnan(x[missing]) for x in (q.aspect_ratios, q.jacobians, q.skewness))
    assert q.areas[missing] == 0.0
    # the degenerate triangle first, the missing one never
    assert q.worst_elements(10) == [degenerate, right, equilateral]
    assert q.worst_elements(1) == [degenerate] and q.worst_elements(0) == []
    finite = [q.aspect_ratios[i] for i in (equilateral, right, degenerate)]
    assert q.mean_aspect_ratio() == left_sum(finite) / 3


@pytest.mark.parametrize(
    "degrees, skew",
    [(30, 0.5), (60, 0.0), (100, 2 / 3), (119, 59 / 60), (120, 1.0), (150, 1.0), (179, 1.0), (180, 1.0)],
)
def test_skewness_of_the_first_corner_is_clamped_to_one(degrees, skew):
    # |angle at the first vertex - 60°| / 60°, at most 1: obtuse corners
    # beyond 120° would give up to 2.
    a = math.radians(degrees)
    q = quality([[0, 0, 0], [1, 0, 0], [2 * math.cos(a), 2 * math.sin(a), 0]], [0, 1, 2])
    assert q.skewness == [pytest.approx(skew, abs=1e-12)]
    assert 0.0 <= q.skewness[0] <= 1.0


def test_worst_elements_keeps_ties_in_order():
    tri = [[0, 0, 0], [1, 0, 0], [0, 1, 0]]
    q = quality(tri + [[0, 0, 5], [1, 0, 5], [0.5, 0.9, 5]], [0, 1, 2, 3, 4, 5, 0, 1, 2, 0, 1, 2])
    assert q.worst_elements(4) == [0, 2, 3, 1]


def test_jacobian_is_never_negative():
    q = quality([[0, 0, 0], [1, 0, 0], [0, 1, 0]], [0, 2, 1])
    assert q.jacobians == [pytest.approx(1.0)]


@pytest.mark.parametrize(
    "indices, entries", [([], 0), ([0, 1], 0), ([0, 1, 2, 0, 1], 1), ([0, 1, 2] * 3, 3)], ids=str
)
def test_one_entry_per_complete_group(indices, entries):
    q = quality([[0, 0, 0], [1, 0, 0], [0, 1, 0]], indices)
    for values in (q.aspect_ratios, q.jacobians, q.skewness, q.areas):
        assert len(values) == entries
    if entries == 0:
        assert q.mean_aspect_ratio() == 0.0 and q.worst_elements(3) == []


def test_quality_properties_are_read_only_copies():
    q = quality([[0, 0, 0], [1, 0, 0], [0, 1, 0]], [0, 1, 2])
    q.areas.append(5.0)
    assert q.areas == [0.5]
    with pytest.raises(AttributeError):
        q.areas = []
    with pytest.raises(OverflowError):
        q.worst_elements(-1)
