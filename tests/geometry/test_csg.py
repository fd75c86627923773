import pytest

from quorvindel import geometry

PyCsg = geometry.PyCsg
PyTriangleMesh = geometry.PyTriangleMesh

def triangles(mesh):
    """Triangles as tuples of corner positions, in order."""
    v, ix = mesh.get_vertices(), mesh.get_indices()
    return [tuple(tuple(v[i]) for i in ix[t : t + 3]) for t in range(0, len(ix), 3)]


def is_closed(mesh):
    """Every edge used once in each direction."""
    half = {}
    for a, b, c in triangles(mesh):
        for e in ((a, b), (b, c), (c, a)):
            half[e] = half.get(e, 0) + 1
    return all(n == 1 and half.get((e[1], e[0])) == 1 for e, n in half.items())


def test_disjoint_cubes(unit_cube):
    a, b = unit_cube.mesh(), unit_cube.mesh((3, 0, 0))
    union = PyCsg.union(a, b)
    assert union.triangle_count() == 24 and len(union.get_vertices()) == 16
    assert triangles(union) == triangles(a) + triangles(b)
    assert is_closed(union)
    inter = PyCsg.intersection(a, b)
    assert inter.get_vertices() == [] and inter.get_indices() == [] and inter.get_normals() == []
    diff = PyCsg.subtraction(a, b)
    assert triangles(diff) == triangles(a)
    assert diff.get_vertices() == a.get_vertices() and diff.get_normals() == a.get_normals()


def test_nested_cubes(unit_cube):
    big, small = unit_cube.mesh((-1, -1, -1), 3.0), unit_cube.mesh()
    assert triangles(PyCsg.union(big, small)) == triangles(big)
    assert triangles(PyCsg.intersection(big, small)) == triangles(small)
    diff = PyCsg.subtraction(big, small)
    # big's triangles, then small's with the first two corners swapped
    swapped = [(b, a, c) for a, b, c in triangles(small)]
    assert triangles(diff) == triangles(big) + swapped
    assert is_closed(diff)
    assert diff.compute_volume() == pytest.approx(27.0 - 1.0)
    # nothing of the small cube lies outside the big one
    assert PyCsg.subtraction(small, big).triangle_count() == 0


def test_overlapping_cubes_keep_whole_triangles(unit_cube):
    a, b = unit_cube.mesh(), unit_cube.mesh((0.5, 0.25, 0.125))
    inputs = {tuple(map(float, v)) for m in (a, b) for v in m.get_vertices()}
    for op in (PyCsg.union, PyCsg.intersection, PyCsg.subtraction):
        out = op(a, b)
        assert {tuple(v) for v in out.get_vertices()} <= inputs  # no new vertices
        assert set(triangles(out)) <= set(triangles(a)) | set(triangles(b)) | {
            (q, p, r) for p, q, r in triangles(b)
        }
    # for a box the winding number is 1 strictly inside and 0 outside, so the
    # kept triangles are those whose centroid lies outside (inside) the box
    def inside(tri, lo, hi):
        c = [sum(p[i] for p in tri) / 3 for i in range(3)]
        return all(lo[i] < c[i] < hi[i] for i in range(3))

    ta, tb = triangles(a), triangles(b)
    a_in = [inside(t, (0.5, 0.25, 0.125), (1.5, 1.25, 1.125)) for t in ta]
    b_in = [inside(t, (0, 0, 0), (1, 1, 1)) for t in tb]
    assert 0 < sum(a_in) < 12 and 0 < sum(b_in) < 12
    union = [t for t, f in zip(ta, a_in) if not f] + [t for t, f in zip(tb, b_in) if not f]
    inter = [t for t, f in zip(ta, a_in) if f] + [t for t, f in zip(tb, b_in) if f]
    diff = [t for t, f in zip(ta, a_in) if not f] + [(q, p, r) for (p, q, r), f in zip(tb, b_in) if f]
    assert triangles(PyCsg.union(a, b)) == union
    assert triangles(PyCsg.intersection(a, b)) == inter
    assert triangles(PyCsg.subtraction(a, b)) == diff

def test_orientation_of_first_mesh_does_not_matter(unit_cube):
    a_in = unit_cube.mesh(indices=unit_cube.inward)
    b = unit_cube.mesh((0.5, 0.25, 0.125))
    for op in (PyCsg.union, PyCsg.intersection, PyCsg.subtraction):
        plain, flipped = triangles(op(unit_cube.mesh(), b)), triangles(op(a_in, b))
        # the same triangles are kept, a's keeping their reversed orientation
        assert [frozenset(t) for t in flipped] == [frozenset(t) for t in plain]
        assert sum(t != u for t, u in zip(flipped, plain)) > 0

def test_weld_and_degenerate_removal():
    # vertex 3 lies within 1e-9 of vertex 1: they merge, and the triangle
    # (1, 3, 2) that then names vertex 1 twice is dropped, as is the
    # triangle of area 5e-11
    vertices = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1 + 5e-10, 0, 0], [5, 5, 5], [5 + 1e-5, 5, 5], [5, 5 + 1e-5, 5]]
    m = PyTriangleMesh.from_raw(vertices, [0, 1, 2, 1, 3, 2, 0, 3, 2, 4, 5, 6])
    out = PyCsg.union(m, PyTriangleMesh())
    assert out.get_vertices() == [[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 1.0, 0.0]]
    assert out.get_indices() == [0, 1, 2, 0, 1, 2]


def test_empty_second_mesh_and_incomplete_groups(unit_cube):
    # an unused vertex and a trailing incomplete group
    a = PyTriangleMesh.from_raw(unit_cube.vertices + [[9, 9, 9]], unit_cube.outward + [8])
    empty = PyTriangleMesh()
    for op in (PyCsg.union, PyCsg.subtraction):
        out = op(a, empty)
        assert out.get_vertices() == [list(map(float, v)) for v in unit_cube.vertices]
        assert out.get_indices() == unit_cube.outward
    assert PyCsg.intersection(a, empty).get_vertices() == []
    assert PyCsg.union(empty, empty).triangle_count() == 0


def test_same_mesh_for_both_arguments(unit_cube):
    a = unit_cube.mesh()
    before = (a.get_vertices(), a.get_indices())
    PyCsg.union(a, a)
    PyCsg.subtraction(a, a)
    assert (a.get_vertices(), a.get_indices()) == before


@pytest.mark.parametrize("op", [PyCsg.union, PyCsg.intersection, PyCsg.subtraction], ids=lambda f: f.__name__)
def test_missing_vertex_raises_before_any_work(op, unit_cube):
    bad = PyTriangleMesh.from_raw(unit_cube.vertices, unit_cube.outward + [0, 1, 8])
    with pytest.raises(ValueError, match=r"triangle 12 of mesh a names vertex 8, but the mesh has 8 vertices"):
        op(bad, unit_cube.mesh())
    with pytest.raises(ValueError, match=r"triangle 12 of mesh b names vertex 8"):
        op(unit_cube.mesh(), bad)
    # an OBJ face number 0 names vertex 2**64 - 1
    obj = geometry.py_obj_string_to_mesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n")
    with pytest.raises(ValueError, match=r"triangle 0 of mesh a names vertex 18446744073709551615, but the mesh has 3"):
        op(obj, unit_cube.mesh())


def test_arguments_must_be_meshes(unit_cube):
    with pytest.raises(TypeError):
        PyCsg.union(unit_cube.mesh(), None)
    with pytest.raises(TypeError):
        PyCsg.union([[0, 0, 0]], unit_cube.mesh())
