import math

import pytest

from quorvindel import geometry

PyTriangleMesh = geometry.PyTriangleMesh
to_obj = geometry.py_mesh_to_obj_string
from_obj = geometry.py_obj_string_to_mesh

TRIANGLE_OBJ = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nf 1 2 3\n"


def triangle():
    return PyTriangleMesh.from_raw([[0, 0, 0], [1, 0, 0], [0, 1, 0]], [0, 1, 2])


def test_writer_exact_text():
    assert to_obj(PyTriangleMesh()) == ""
    assert to_obj(triangle()) == TRIANGLE_OBJ


def test_writer_numbers_and_incomplete_groups():
    m = PyTriangleMesh.from_raw([[0.5, -2.25, 1e20], [-0.0, math.nan, -math.inf]], [0, 1, 1, 0])
    assert to_obj(m) == (
        "v 0.5 -2.25 100000000000000000000\n"
        "v -0 NaN -inf\n"
        "vn NaN NaN NaN\nvn NaN NaN NaN\n"  # the NaN vertex spoils both normals
        "f 1 2 2\n"
    )


def test_round_trip():
    m = from_obj(TRIANGLE_OBJ)
    assert m.get_vertices() == triangle().get_vertices()
    assert m.get_indices() == [0, 1, 2]
    assert m.get_normals() == triangle().get_normals()
    assert to_obj(m) == TRIANGLE_OBJ


def test_face_number_zero_wraps_and_is_written_back():
    m = from_obj("v 0 0 0\nf 0 1 2\n")
    assert m.get_indices() == [18446744073709551615, 0, 1]
    assert m.get_normals() == [[0.0, 0.0, 0.0]]
    assert to_obj(m).endswith("f 0 1 2\n")


V3 = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 2 0\n"


@pytest.mark.parametrize(
    "face, indices",
    [
        ("f 1/2/3 4/5/6 5/8/9", [0, 3, 4]),
        ("f 1//4 2//5 3//6", [0, 1, 2]),
        ("f 1 2 3 4 5", [0, 1, 2, 0, 2, 3, 0, 3, 4]),
        ("f 1 2", []),
        ("f -1 -2 -3", []),
        ("f 1 x 2 3", [0, 1, 2]),
        ("f +1 +2 +3", [0, 1, 2]),
        ("f 1 2 18446744073709551616 3", [0, 1, 2]),  # too large: skipped
        ("f 1 2 18446744073709551615", [0, 1, 18446744073709551614]),
        ("f 1 2 /3 3", [0, 1, 2]),  # empty part before '/'
        ("f 1 2 + 3", [0, 1, 2]),
        ("f\t1 2 3", []),  # f followed by a tab is not a face line
        ("f 1 2 3 # comment", [0, 1, 2]),
        ("f  1\u3000\u00a02\u20283", [0, 1, 2]),  # unicode blanks split pieces
    ],
    ids=[
        "vtn",
        "vn",
        "fan",
        "two",
        "relative",
        "junk-piece",
        "plus",
        "overflow",
        "max-u64",
        "empty-part",
        "bare-plus",
        "tab",
        "comment-piece",
        "unicode-blanks",
    ],
)
def test_face_lines(face, indices):
    assert from_obj(V3 + face + "\n").get_indices() == indices


@pytest.mark.parametrize(
    "line, vertex",
    [
        ("v 1 2 3", [1.0, 2.0, 3.0]),
        ("v 1 abc 2 3 4", [1.0, 2.0, 3.0]),
        ("v 1 2", None),
        ("   v 1 2 3   ", [1.0, 2.0, 3.0]),
        ("v 1 2 3\r", [1.0, 2.0, 3.0]),
        ("v\t1 2 3", None),
        ("v  -1.5e3 +.5 7.", [-1500.0, 0.5, 7.0]),
        ("v 1e400 -1e400 1e-400", [math.inf, -math.inf, 0.0]),
        ("v INF -Infinity nan", [math.inf, -math.inf, math.nan]),
        ("v 1e 2 3 4", [2.0, 3.0, 4.0]),
        ("v . 1 2 3", [1.0, 2.0, 3.0]),
        ("v 1,5 2 3 4", [2.0, 3.0, 4.0]),  # no locale: a comma is not a decimal point
        ("v 0x10 1 2 3", [1.0, 2.0, 3.0]),
        ("v 1_0 1 2 3", [1.0, 2.0, 3.0]),
        ("v nan(1) 1 2 3", [1.0, 2.0, 3.0]),
        ("\u3000v 1 2 3\u2029", [1.0, 2.0, 3.0]),
        ("v 4.9e-324 2.5e-324 -0", [5e-324, 5e-324, -0.0]),
        ("v 1\u00a02 3", [1.0, 2.0, 3.0]),
        ("vn 1 2 3", None),
        ("# v 1 2 3", None),
        ("v", None),
        ("v ", None),
    ],
    ids=lambda v: repr(v) if isinstance(v, str) else None,
)
def test_vertex_lines(line, vertex):
    verts = from_obj(line).get_vertices()
    if vertex is None:
        assert verts == []
    else:
        assert len(verts) == 1
        got = verts[0]
        for g, e in zip(got, vertex):
            assert (math.isnan(g) and math.isnan(e)) or (g == e and math.copysign(1, g) == math.copysign(1, e))


def test_line_endings_and_order():
    text = "f 1 2 3\r\nv 0 0 0\r\n\r\nv 1 0 0\n# comment\ns off\nvt 0 0\no thing\nv 0 1 0"
    m = from_obj(text)
    assert len(m.get_vertices()) == 3
    assert m.get_indices() == [0, 1, 2]
    assert m.get_normals() == [[0.0, 0.0, 1.0]] * 3


@pytest.mark.parametrize(
    "text",
    ["", "\n\n\n", "\x00\x00v 1 2 3", "v " + "9" * 5000 + " 1 2", "f " + "1 " * 10000, "\u2000" * 50],
    ids=["empty", "blank-lines", "nul", "long-number", "long-face", "only-blanks"],
)
def test_malformed_text_never_fails(text):
    m = from_obj(text)
    assert m.triangle_count() >= 0


def test_reader_requires_a_string():
    with pytest.raises(TypeError):
        from_obj(b"v 1 2 3")
    with pytest.raises(TypeError):
        to_obj("not a mesh")


def test_compute_aabb():
    assert geometry.py_compute_aabb([[1, 5, 2], [-1, 0, 7], [3]]) == ([-1.0, 0.0, 2.0], [1.0, 5.0, 7.0])
    assert geometry.py_compute_aabb([]) == ([0.0, 0.0, 0.0], [0.0, 0.0, 0.0])
    assert geometry.py_compute_aabb([[1, 2]]) == ([0.0, 0.0, 0.0], [0.0, 0.0, 0.0])


def test_convex_hull_from_mesh_uses_all_vertices():
    m = PyTriangleMesh.from_raw([[0, 0, 0], [1, 2, 3], [-1, 0, 0]], [0, 1, 1])
    h = geometry.py_convex_hull_from_mesh(m)
    assert isinstance(h, geometry.PyConvexHull)
    assert h.get_vertices()[0] == [-1.0, 0.0, 0.0]
    assert h.get_vertices()[6] == [1.0, 2.0, 3.0]
    assert h.volume() == 12.0
    assert geometry.py_convex_hull_from_mesh(PyTriangleMesh()).get_vertices() == []
