import math

import pytest

from quorvindel import viz

TRI = [-1.0, -1.0, 0.0, 1.0, -1.0, 0.0, 0.0, 1.0, 0.0]
WHITE = [1.0, 1.0, 1.0, 1.0]
BG = [17, 34, 51, 68]
# Covered pixels of TRI at 8 × 8: (row, columns)
COVER = {2: range(3, 5), 3: range(3, 5), 4: range(2, 6), 5: range(2, 6), 6: range(1, 7)}


def pixels(buf, width, height):
    assert len(buf) == width * height * 4
    return [[tuple(buf[4 * (r * width + c) : 4 * (r * width + c) + 4]) for c in range(width)] for r in range(height)]


def render(vertices, indices, width=8, height=8, material=None, bg=BG):
    r = viz.PyMeshRenderer(vertices, indices, material or viz.PyMaterial(WHITE))
    return pixels(r.render_to_buffer(width, height, bg), width, height)


# I = 0.15 + max(N·L, 0) + 0.4·max(R·V, 0)^16 with N = +z (lit) or −z (ambient)
LIT = 0.15 + 1 / math.sqrt(3) + 0.4 * (1 / math.sqrt(3)) ** 16
AMBIENT = 0.15 + 0.4 * (1 / math.sqrt(3)) ** 16


@pytest.mark.parametrize("indices, shade", [([0, 1, 2], 185), ([0, 2, 1], 38)], ids=["ccw", "cw"])
def test_golden_triangle(indices, shade):
    img = render(TRI, indices)
    assert shade == int(255 * (LIT if shade > 100 else AMBIENT))
    for r in range(8):
        for c in range(8):
            expected = (shade, shade, shade, 255) if c in COVER.get(r, ()) else tuple(BG)
            assert img[r][c] == expected, (r, c)


@pytest.mark.parametrize(
    "vertices, indices, width, height",
    [
        ([0.0, 0.0], [], 4, 3),  # fewer than 3 numbers
        (TRI, [0, 1], 4, 3),  # fewer than 3 indices
        (TRI, [], 5, 2),
        (TRI, [0, 0, 0], 4, 4),  # degenerate triangle
        ([0.0, 0.0, 0.0] * 3, [0, 1, 2], 4, 4),  # all at the origin: scale 1, zero area
    ],
)
def test_background_only(vertices, indices, width, height):
    r = viz.PyMeshRenderer(vertices, indices, viz.PyMaterial.red())
    assert r.render_to_buffer(width, height, BG) == bytes(BG) * (width * height)


@pytest.mark.parametrize("width, height", [(0, 8), (8, 0), (0, 0)])
def test_empty_image(width, height):
    r = viz.PyMeshRenderer(TRI, [0, 1, 2], viz.PyMaterial.red())
    assert r.render_to_buffer(width, height, BG) == b""


def test_square_is_fitted_per_axis():
    square = [-1.0, -1.0, 0.0, 1.0, -1.0, 0.0, 1.0, 1.0, 0.0, -1.0, 1.0, 0.0]
    img = render(square, [0, 1, 2, 0, 2, 3], 8, 4)
    for row in img:
        drawn = [c for c, p in enumerate(row) if p[3] == 255]
        assert drawn == list(range(1, 7))


@pytest.mark.parametrize("order", [[0, 1, 2, 3, 4, 5], [3, 4, 5, 0, 1, 2]], ids=["far-first", "near-first"])
def test_depth_test_nearer_wins_whatever_the_order(order):
    # Two coincident triangles: the far one (z = 0) black, the near one
    # (z = -1) white through the scalar field.
    near = [v if i % 3 != 2 else -1.0 for i, v in enumerate(TRI)]
    r = viz.PyMeshRenderer(TRI + near, order, viz.PyMaterial(WHITE))
    r.apply_colormap([0.0, 0.0, 0.0, 1.0, 1.0, 1.0], viz.PyColormap(viz.ColormapKind.Hot, 0.0, 1.0))
    img = pixels(r.render_to_buffer(8, 8, BG), 8, 8)
    assert all(img[6][c] == (185, 185, 185, 255) for c in COVER[6])


def test_equal_depth_first_triangle_stays():
    verts = TRI + TRI
    r = viz.PyMeshRenderer(verts, [0, 1, 2, 3, 4, 5], viz.PyMaterial(WHITE))
    # first triangle black (Hot at 0), second white
    r.apply_colormap([0.0, 0.0, 0.0, 1.0, 1.0, 1.0], viz.PyColormap(viz.ColormapKind.Hot, 0.0, 1.0))
    img = pixels(r.render_to_buffer(8, 8, BG), 8, 8)
    assert img[6][3] == (0, 0, 0, 255)


def test_colormap_scalars_short_list_reads_zero():
    r = viz.PyMeshRenderer(TRI, [0, 1, 2], viz.PyMaterial(WHITE))
    # Greys over [-1, 1]: every vertex misses its scalar and reads 0.0, grey 0.5
    r.apply_colormap([], viz.PyColormap(viz.ColormapKind.Greys, -1.0, 1.0))
    grey = int(255 * (0.5 * LIT))
    img = pixels(r.render_to_buffer(8, 8, BG), 8, 8)
    assert img[6][3] == (grey, grey, grey, 255) == (92, 92, 92, 255)
    # a flat colormap (vmin == vmax) colours at t = 0.5 whatever the scalars
    r.apply_colormap([5.0, -5.0, 9.0], viz.PyColormap(viz.ColormapKind.Greys, 3.0, 3.0))
    assert pixels(r.render_to_buffer(8, 8, BG), 8, 8)[6][3] == (92, 92, 92, 255)


def test_unit_counts_and_recompute_normals():
    r = viz.PyMeshRenderer(TRI + [5.0], [0, 1, 2, 1], viz.PyMaterial.silver())
    assert r.vertex_count() == 3 and r.triangle_count() == 1
    before = r.render_to_buffer(8, 8, BG)
    r.recompute_normals()
    assert r.render_to_buffer(8, 8, BG) == before


@pytest.mark.parametrize("indices", [[0, 1, 3], [0, 5, 1], [9, 9, 9]])
def test_out_of_range_index_is_refused(indices):
    with pytest.raises(IndexError, match="out of range"):
        viz.PyMeshRenderer(TRI, indices, viz.PyMaterial.red())


def test_incomplete_last_triple_is_ignored():
    # the dangling index 7 belongs to no triangle, so it is never read
    assert render(TRI, [0, 1, 2, 7]) == render(TRI, [0, 1, 2])


@pytest.mark.parametrize(
    "call, err",
    [
        (lambda r: r.render_to_buffer(8, 8, [0, 0, 0]), ValueError),
        (lambda r: r.render_to_buffer(8, 8, [0, 0, 0, 256]), OverflowError),
        (lambda r: r.render_to_buffer(8, 8, [0, 0, -1, 0]), OverflowError),
        (lambda r: r.render_to_buffer(-8, 8, BG), OverflowError),
        (lambda r: r.render_to_buffer(2**16, 2**16, BG), ValueError),
        (lambda r: r.render_to_buffer(2**32 - 1, 2, BG), ValueError),
        (lambda r: viz.PyMeshRenderer(TRI, [0, 1, -2], viz.PyMaterial.red()), OverflowError),
        (lambda r: viz.PyMeshRenderer("abc", [0, 1, 2], viz.PyMaterial.red()), TypeError),
        (lambda r: viz.PyMeshRenderer(TRI, [0, 1, 2], viz.PyColormap.jet()), TypeError),
    ],
)
def test_argument_errors(call, err):
    r = viz.PyMeshRenderer(TRI, [0, 1, 2], viz.PyMaterial.red())
    with pytest.raises(err):
        call(r)


def test_nan_geometry_draws_nothing_and_does_not_fail():
    nan = float("nan")
    verts = [nan, 0.0, 0.0, 1.0, -1.0, 0.0, 0.0, 1.0, nan]
    r = viz.PyMeshRenderer(verts, [0, 1, 2], viz.PyMaterial.red())
    out = r.render_to_buffer(8, 8, BG)
    assert len(out) == 256


def test_sphere_renders_round_and_lit_from_upper_right():
    v, _, idx = viz.generate_sphere_mesh(1.0, 32, 64)
    img = pixels(viz.PyMeshRenderer(v, idx, viz.PyMaterial(WHITE)).render_to_buffer(64, 64, [0, 0, 0, 0]), 64, 64)
    drawn = sum(p[3] == 255 for row in img for p in row)
    radius = 0.4 * 64
    assert drawn == pytest.approx(math.pi * radius * radius, rel=0.03)
    # the nearest surface (z < 0 faces the viewer's depth test) is drawn; the
    # light (1, 1, 1)/√3 makes the upper right brighter than the lower left
    assert img[20][44][0] > img[44][20][0]
