import math

import pytest

from quorvindel import geometry

PyTriangleMesh = geometry.PyTriangleMesh

def test_empty_mesh():
    m = PyTriangleMesh()
    assert m.triangle_count() == 0
    assert m.compute_volume() == 0.0 and m.compute_surface_area() == 0.0
    m.compute_normals()
    m.repair()
    m.smooth(5)
    assert m.get_vertices() == [] and m.get_indices() == [] and m.get_normals() == []


def test_from_raw_drops_short_vertices():
    m = PyTriangleMesh.from_raw([[0, 0, 0], [1, 0], [1, 0, 0, 7], [0, 1, 0]], [0, 1, 2])
    assert m.get_vertices() == [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]]
    assert m.get_normals() == [[0.0, 0.0, 1.0]] * 3
    assert m.compute_surface_area() == 0.5


@pytest.mark.parametrize("facing", ["outward", "inward"])
def test_cube_volume_and_area(unit_cube, facing):
    m = PyTriangleMesh.from_raw(unit_cube.vertices, getattr(unit_cube, facing))
    assert m.triangle_count() == 12
    assert m.compute_volume() == 1.0
    assert m.compute_surface_area() == 6.0


def test_cube_normals_point_along_corner_diagonals(unit_cube):
    m = PyTriangleMesh.from_raw(unit_cube.vertices, unit_cube.outward)
    n0 = m.get_normals()[0]
    assert n0[0] < 0 and n0[1] < 0 and n0[2] < 0
    assert math.fsum(c * c for c in n0) == pytest.approx(1.0)


def test_trailing_group_and_invalid_triangles():
    m = PyTriangleMesh.from_raw([[0, 0, 0], [1, 0, 0], [0, 1, 0], [5, 5, 5]], [0, 1, 2, 0, 7, 1, 3])
    assert m.triangle_count() == 2
    assert m.get_indices() == [0, 1, 2, 0, 7, 1, 3]
    assert m.compute_surface_area() == 0.5
    assert m.get_normals()[3] == [0.0, 0.0, 0.0]  # unused vertex
    m.repair()
    assert m.get_indices() == [0, 1, 2]
    assert len(m.get_vertices()) == 4


def test_repair_drops_degenerate_and_keeps_stale_normals():
    verts = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [2, 0, 0]]
    m = PyTriangleMesh.from_raw(verts, [0, 0, 1, 0, 1, 3, 0, 1, 2])
    stale = m.get_normals()
    m.repair()
    assert m.get_indices() == [0, 1, 2]
    assert m.get_normals() == stale
    m.smooth(0)  # recomputes the normals without moving anything
    assert m.get_vertices() == [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [2.0, 0.0, 0.0]]
    assert m.get_normals()[3] == [0.0, 0.0, 0.0]


def test_smooth_one_pass():
    # triangle (0, 1, 2): each vertex moves half way to the mean of the other two
    m = PyTriangleMesh.from_raw([[0, 0, 0], [4, 0, 0], [0, 4, 0], [9, 9, 9]], [0, 1, 2])
    m.smooth(1)
    assert m.get_vertices() == [[1.0, 1.0, 0.0], [2.0, 1.0, 0.0], [1.0, 2.0, 0.0], [9.0, 9.0, 9.0]]
    assert m.get_normals()[0] == [0.0, 0.0, 1.0]


def test_smooth_shared_neighbours_count_per_triangle():
    # square of two triangles: vertex 0 sees 1, 2 (first) and 2, 3 (second)
    m = PyTriangleMesh.from_raw([[0, 0, 0], [2, 0, 0], [2, 2, 0], [0, 2, 0]], [0, 1, 2, 0, 2, 3])
    m.smooth(1)
    v0 = m.get_vertices()[0]
    mean = [(2 + 2 + 2 + 0) / 4, (0 + 2 + 2 + 2) / 4, 0.0]
    assert v0 == [0.5 * mean[0], 0.5 * mean[1], 0.0]


def test_smooth_many_iterations_reaches_fixed_point_quickly():
    import time

    m = PyTriangleMesh.from_raw([[0, 0, 0], [4, 0, 0], [0, 4, 0]], [0, 1, 2])
    start = time.perf_counter()
    m.smooth(10**18)
    assert time.perf_counter() - start < 1.0
    reference = PyTriangleMesh.from_raw([[0, 0, 0], [4, 0, 0], [0, 4, 0]], [0, 1, 2])
    reference.smooth(5000)
    assert m.get_vertices() == reference.get_vertices()


@pytest.mark.parametrize(
    "indices, exc",
    [([0, -1, 2], OverflowError), ([0, 1.5, 2], TypeError), ("012", TypeError), ([0, 2**64, 1], OverflowError)],
    ids=["negative", "float", "str", "too-large"],
)
def test_from_raw_rejects_bad_indices(indices, exc):
    with pytest.raises(exc):
        PyTriangleMesh.from_raw([[0, 0, 0]], indices)


def test_smooth_rejects_negative_iterations():
    with pytest.raises(OverflowError):
        PyTriangleMesh().smooth(-1)


def test_getters_return_copies():
    m = PyTriangleMesh.from_raw([[0, 0, 0], [1, 0, 0], [0, 1, 0]], [0, 1, 2])
    m.get_vertices()[0][0] = 5.0
    m.get_indices().append(3)
    assert m.get_vertices()[0] == [0.0, 0.0, 0.0]
    assert m.get_indices() == [0, 1, 2]
