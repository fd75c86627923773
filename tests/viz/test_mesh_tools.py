import math

import pytest

from quorvindel import viz

T3 = 1 / 3


@pytest.mark.parametrize(
    "h, s, v, rgb",
    [
        (0.0, 1.0, 1.0, [1.0, 0.0, 0.0]),
        (T3, 1.0, 1.0, [0.0, 1.0, 0.0]),
        (2 * T3, 1.0, 1.0, [0.0, 0.0, 1.0]),
        (1.0, 1.0, 1.0, [1.0, 0.0, 0.0]),  # wraps to sector 0
        (0.5, 0.0, 0.7, [0.7, 0.7, 0.7]),
        (-0.1, 1.0, 1.0, [1.0, 0.0, 0.6]),  # negative sector: the sector-5 form
        (0.25, 0.5, 2.0, [1.5, 2.0, 1.0]),  # v not clamped
        (1 / 12, 1.0, 1.0, [1.0, 0.5, 0.0]),
        (0.75, 1.0, 1.0, [0.5, 0.0, 1.0]),
        (0.9, 1.0, 1.0, [1.0, 0.0, 0.6]),
    ],
)
def test_hsv_to_rgb(h, s, v, rgb):
    assert viz.hsv_to_rgb(h, s, v) == pytest.approx(rgb, abs=1e-12)


def test_hsv_to_rgb_nan_does_not_raise():
    assert len(viz.hsv_to_rgb(float("nan"), 1.0, 1.0)) == 3


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def check_closed_and_outward(vertices, indices):
    """Weld coincident vertices; every non-degenerate triangle must face away
    from the origin and every directed edge must meet its reverse once."""
    pts = [vertices[i : i + 3] for i in range(0, len(vertices), 3)]
    key = {}
    weld = [key.setdefault(tuple(round(c, 9) + 0.0 for c in p), len(key)) for p in pts]
    edges = {}
    faces = 0
    for t in range(0, len(indices), 3):
        a, b, c = (weld[i] for i in indices[t : t + 3])
        if len({a, b, c}) < 3:
            continue
        faces += 1
        p0, p1, p2 = (pts[i] for i in indices[t : t + 3])
        n = cross(sub(p1, p0), sub(p2, p0))
        centroid = [(x + y + z) / 3 for x, y, z in zip(p0, p1, p2)]
        assert dot(n, centroid) > 0, f"triangle {t // 3} faces inward"
        for e in ((a, b), (b, c), (c, a)):
            edges[e] = edges.get(e, 0) + 1
    assert all(n == 1 for n in edges.values())
    assert all(edges.get((b, a)) == 1 for a, b in edges)
    return faces


def test_box_mesh_layout():
    v, n, idx = viz.generate_box_mesh([1.0, 2.0, 3.0])
    assert len(v) == 72 and len(n) == 72 and len(idx) == 36
    assert v[:12] == [1.0, -2.0, -3.0, 1.0, 2.0, -3.0, 1.0, 2.0, 3.0, 1.0, -2.0, 3.0]
    normals = [n[i : i + 3] for i in range(0, 72, 12)]
    assert normals == [[1.0, 0.0, 0.0], [-1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, -1.0, 0.0],
                       [0.0, 0.0, 1.0], [0.0, 0.0, -1.0]]
    # +x, −y, +z faces keep the 0-1-2 / 0-2-3 split; −x, +y, −z reverse it
    assert idx[:12] == [0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6]
    assert idx[-6:] == [20, 22, 21, 20, 23, 22]


@pytest.mark.parametrize("half", [[1.0, 2.0, 3.0], [0.5, 0.5, 0.5], [10.0, 0.1, 1.0]])
def test_box_mesh_closed_and_normals_outward(half):
    v, n, idx = viz.generate_box_mesh(half)
    assert check_closed_and_outward(v, idx) == 12
    assert viz.compute_normals_from_mesh(v, idx) == n


def test_sphere_mesh_layout():
    v, n, idx = viz.generate_sphere_mesh(2.0, 2, 4)
    assert len(v) == 45 and len(n) == 45 and len(idx) == 48
    for i in range(5):
        assert v[3 * i : 3 * i + 3] == pytest.approx([0.0, 2.0, 0.0], abs=1e-15)
    assert v[-3:] == pytest.approx([0.0, -2.0, 0.0], abs=1e-15)
    assert idx[:6] == [0, 6, 5, 0, 1, 6]
    assert n == pytest.approx([x / 2 for x in v])
    assert max(idx) == 14


@pytest.mark.parametrize("lat, lon", [(2, 4), (3, 3), (16, 32), (1, 5)])
def test_sphere_mesh_closed_and_normals_outward(lat, lon):
    v, n, idx = viz.generate_sphere_mesh(1.5, lat, lon)
    faces = check_closed_and_outward(v, idx)
    assert faces == 2 * lat * lon - 2 * lon  # the pole fans lose one triangle per column
    computed = viz.compute_normals_from_mesh(v, idx)
    for i in range(0, len(v), 3):
        c = computed[i : i + 3]
        if dot(c, c) < 1e-24:
            # a pole copy that only degenerate triangles use keeps a zero normal
            assert abs(v[i + 1]) == pytest.approx(1.5)
            continue
        assert math.isclose(dot(c, c), 1.0, rel_tol=1e-12)
        assert dot(c, n[i : i + 3]) > 0.5


@pytest.mark.parametrize("lat, lon", [(0, 4), (3, 0), (0, 0)])
def test_sphere_mesh_without_segments(lat, lon):
    v, n, idx = viz.generate_sphere_mesh(1.0, lat, lon)
    assert idx == []
    assert len(v) == 3 * (lat + 1) * (lon + 1)
    assert any(math.isnan(x) for x in v)


@pytest.mark.parametrize(
    "args, err",
    [
        ((1.0, -1, 4), OverflowError),
        ((1.0, 4, 2**32), OverflowError),
        ((1.0, 2**32 - 1, 2**32 - 1), ValueError),
        ((1.0, 70000, 70000), ValueError),  # more vertices than 32-bit indices can name
    ],
)
def test_sphere_mesh_size_errors(args, err):
    with pytest.raises(err):
        viz.generate_sphere_mesh(*args)


def test_box_mesh_length_error():
    with pytest.raises(ValueError, match=r"length 3 \(got 2\)"):
        viz.generate_box_mesh([1.0, 2.0])


UNIT = [0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0]


@pytest.mark.parametrize(
    "vertices, indices, expected",
    [
        (UNIT, [0, 1, 2], [0.0, 0.0, 1.0] * 3),
        (UNIT, [0, 2, 1], [0.0, 0.0, -1.0] * 3),
        (UNIT, [0, 1, 2, 2], [0.0, 0.0, 1.0] * 3),  # an incomplete triple is ignored
        (UNIT + [7.0], [0, 1, 2], [0.0, 0.0, 1.0] * 3 + [0.0]),
        ([1.0, 1.0, 1.0] * 3, [0, 1, 2], [0.0] * 9),  # degenerate: zeros stay
        (UNIT + [5.0, 5.0, 5.0], [0, 1, 2], [0.0, 0.0, 1.0] * 3 + [0.0] * 3),  # unused vertex
        ([], [], []),
    ],
)
def test_compute_normals_from_mesh(vertices, indices, expected):
    assert viz.compute_normals_from_mesh(vertices, indices) == expected


def test_normals_are_area_weighted():
    # vertex 0 is shared by a triangle of area 2 in the xy plane and one of
    # area 1 in the xz plane (facing −y)
    verts = [0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 2.0, 1.0, 0.0, 0.0]
    n = viz.compute_normals_from_mesh(verts, [0, 1, 2, 0, 4, 3])
    assert n[0:3] == pytest.approx([0.0, -1.0 / math.sqrt(5), 2.0 / math.sqrt(5)])


@pytest.mark.parametrize(
    "vertices, indices, err",
    [
        (UNIT, [0, 1, 3], IndexError),
        (UNIT[:8], [0, 1, 2], IndexError),  # vertex 2 is incomplete
        (UNIT, [0, 1, -1], OverflowError),
        ("abc", [0, 1, 2], TypeError),
    ],
)
def test_compute_normals_errors(vertices, indices, err):
    with pytest.raises(err):
        viz.compute_normals_from_mesh(vertices, indices)
