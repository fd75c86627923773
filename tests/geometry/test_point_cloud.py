import math
import random

import numpy as np
import pytest

from quorvindel import geometry

PyPointCloud = geometry.PyPointCloud


def sphere_points(n, radius=1.0, seed=1):
    rng = random.Random(seed)
    pts = []
    for _ in range(n):
        z = rng.uniform(-1, 1)
        t = rng.uniform(0, 2 * math.pi)
        r = math.sqrt(1 - z * z)
        pts.append([radius * r * math.cos(t), radius * r * math.sin(t), radius * z])
    return pts


def welded_edge_uses(mesh):
    """How many triangles use each edge once coincident vertices are merged."""
    v, ix = mesh.get_vertices(), mesh.get_indices()
    ids = {}
    key = [ids.setdefault(tuple(round(c, 9) for c in v[i]), len(ids)) for i in ix]
    uses = {}
    for t in range(0, len(key), 3):
        a, b, c = key[t : t + 3]
        for e in ((a, b), (b, c), (c, a)):
            uses[frozenset(e)] = uses.get(frozenset(e), 0) + 1
    return uses


def test_from_points_and_accessors():
    cloud = PyPointCloud.from_points([[1, 2, 3], [4, 5], [6, 7, 8, 9]])
    assert cloud.len() == 2 and not cloud.is_empty()
    assert cloud.get_points() == [[1.0, 2.0, 3.0], [6.0, 7.0, 8.0]]
    assert cloud.get_normals() == []
    empty = PyPointCloud()
    assert empty.len() == 0 and empty.is_empty() and empty.get_points() == []


def test_radial_normals():
    cloud = PyPointCloud.from_points([[1, 0, 0], [-1, 0, 0]])
    cloud.compute_normals(8)
    assert cloud.get_normals() == [[1.0, 0.0, 0.0], [-1.0, 0.0, 0.0]]
    cloud = PyPointCloud.from_points([[0, 0, 0], [2, 0, 0], [1, 0, 0], [1, 3, 0], [1, -3, 0]])
    cloud.compute_normals(0)
    assert cloud.get_normals()[2] == [0.0, 0.0, 0.0]  # on the centroid
    assert cloud.get_normals()[3] == [0.0, 1.0, 0.0]
    empty = PyPointCloud()
    empty.compute_normals(3)
    assert empty.get_normals() == []
    with pytest.raises(OverflowError):
        cloud.compute_normals(-1)


def test_simplify_keeps_first_point_per_voxel_in_order():
    cloud = PyPointCloud.from_points([[0.1, 0.1, 0.1], [0.9, 0.9, 0.9], [1.5, 0.1, 0.1], [-0.5, 0, 0], [1.9, 0.5, 0.5]])
    cloud.compute_normals(1)
    cloud.simplify(1.0)
    assert cloud.get_points() == [[0.1, 0.1, 0.1], [1.5, 0.1, 0.1], [-0.5, 0.0, 0.0]]
    assert cloud.get_normals() == []


@pytest.mark.parametrize("size, kept", [(0.0, 2), (-1.0, 4), (-2.0, 3), (float("nan"), 1)], ids=["zero", "minus one", "minus two", "nan"])
def test_simplify_odd_voxel_sizes(size, kept):
    # size 0 sends coordinates to the key limits (0 stays 0); a negative
    # size mirrors the cells (with -2, 0.5 and 1.5 share cell -1); NaN puts
    # every point in cell (0, 0, 0)
    cloud = PyPointCloud.from_points([[0, 0, 0], [0.5, 0, 0], [1.5, 0, 0], [2.5, 0, 0]])
    cloud.simplify(size)
    assert cloud.len() == kept


@pytest.mark.parametrize(
    "points",
    [[], [[1, 2, 3]], [[0.5, 0.5, 0.5]] * 4],
    ids=["empty", "one point", "coincident points"],
)
def test_reconstruction_without_a_surface(points):
    mesh = PyPointCloud.from_points(points).poisson_reconstruct()
    assert mesh.get_vertices() == [] and mesh.get_indices() == [] and mesh.get_normals() == []


def test_sphere_reconstruction_is_closed_near_the_radius():
    cloud = PyPointCloud.from_points(sphere_points(1500, radius=2.0))
    mesh = cloud.poisson_reconstruct_res(24)
    assert mesh.triangle_count() > 500
    assert set(welded_edge_uses(mesh).values()) == {2}
    radii = [math.dist(v, (0, 0, 0)) for v in mesh.get_vertices()]
    # Deep inside, the weights sum to less than 1e-12 and the function is
    # 1.0 there, so a second, inner shell closes off that region.
    outer = [r for r in radii if r > 1.8]
    assert len(outer) > 0.5 * len(radii)
    assert all(abs(r - 2.0) < 0.05 for r in outer)
    assert all(r < 1.8 for r in radii if abs(r - 2.0) >= 0.05)
    normals = mesh.get_normals()
    assert len(normals) == len(radii)
    assert all(abs(math.hypot(*n) - 1.0) < 1e-9 for n in normals)


def test_resolution_is_clamped():
    cloud = PyPointCloud.from_points(sphere_points(60))

    def key(m):
        return m.get_vertices(), m.get_indices()

    four = key(cloud.poisson_reconstruct_res(4))
    assert four[1]
    assert key(cloud.poisson_reconstruct_res(0)) == four
    assert key(cloud.poisson_reconstruct_res(3)) == four
    assert key(cloud.poisson_reconstruct_res(5)) != four
    assert key(cloud.poisson_reconstruct()) == key(cloud.poisson_reconstruct_res(32))
    small = PyPointCloud.from_points([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 1]])
    assert key(small.poisson_reconstruct_res(500)) == key(small.poisson_reconstruct_res(128))
    with pytest.raises(OverflowError):
        cloud.poisson_reconstruct_res(-1)


def test_reconstruction_uses_fresh_radial_normals_after_simplify():
    pts = sphere_points(300)
    cloud = PyPointCloud.from_points(pts)
    cloud.compute_normals(5)
    cloud.simplify(0.2)
    assert cloud.get_normals() == []
    same = PyPointCloud.from_points(cloud.get_points())
    a, b = cloud.poisson_reconstruct_res(10), same.poisson_reconstruct_res(10)
    assert a.get_vertices() == b.get_vertices() and a.get_indices() == b.get_indices()
    # the cloud itself is not changed by reconstructing
    assert cloud.get_normals() == []


@pytest.mark.parametrize("scale", [2.0**-5, 2.0**6, 2.0**12])
def test_reconstruction_scales_with_the_cloud(scale):
    # Every length of the reconstruction (spacing, bounds, grid, weights'
    # widths) follows the point spacing, so a cloud scaled by a power of two
    # gives the mesh scaled by it to the bit. 40 points on a unit sphere are
    # about 0.5 apart; scaled, their spacing is far from the 0.1 used for a
    # cloud without a usable spacing. The sparse cloud keeps every grid point
    # within reach of the weights, so no sample takes the constant 1.0.
    base = sphere_points(40)
    unit = PyPointCloud.from_points(base).poisson_reconstruct_res(12)
    scaled = PyPointCloud.from_points([[c * scale for c in p] for p in base]).poisson_reconstruct_res(12)
    assert unit.triangle_count() > 500
    assert scaled.get_indices() == unit.get_indices()
    assert scaled.get_vertices() == [[c * scale for c in v] for v in unit.get_vertices()]


@pytest.mark.parametrize("width", [0, 1, 2, 3, 4])
def test_from_points_keeps_only_rows_of_three_or_more(width):
    rows = [[float(10 * i + k + 1) for k in range(width)] for i in range(4)]
    kept = [r[:3] for r in rows] if width >= 3 else []
    assert PyPointCloud.from_points(rows).get_points() == kept
    assert PyPointCloud.from_points(np.array(rows).reshape(4, width)).get_points() == kept
