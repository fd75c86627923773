import math
import time

import numpy as np
import pytest

from quorvindel import FractalNoise, ValueNoise3D

M32 = 0xFFFFFFFF


def lattice(seed, i, j, k):
    """The lattice value written out independently (unsigned 32-bit wrap-around)."""
    h = (seed + (i & M32) * 0x6B43A9B5 + (j & M32) * 0x9E3779B9 + (k & M32) * 0x517CC1B7) & M32
    h = ((h ^ (h >> 16)) * 0x45D9F3B7) & M32
    h ^= h >> 16
    return h / 2147483647.5 + -1.0


def fade(t):
    return ((t * 6.0 + -15.0) * t + 10.0) * (t * t * t)


@pytest.mark.parametrize(
    "seed, point",
    [
        (0, (0, 0, 0)),
        (0, (1, 0, 0)),
        (7, (-3, 12, 5)),
        (4294967295, (2147483647, -2147483648, 99)),
        (12345, (-1, -1, -1)),
    ],
)
def test_lattice_points_give_the_hashed_value(seed, point):
    assert ValueNoise3D(seed).sample(*map(float, point)) == lattice(seed, *point)


def test_reference_values():
    n = ValueNoise3D(0)
    assert n.sample(0.0, 0.0, 0.0) == -1.0
    assert n.seed() == 0
    assert n.sample(0.5, 0.0, 0.0) == (lattice(0, 1, 0, 0) - -1.0) * 0.5 + -1.0
    # A generic point, blended x, then y, then z.
    x, y, z = -0.3, 2.7, 5.25
    i, j, k = math.floor(x), math.floor(y), math.floor(z)
    sx, sy, sz = fade(x - i), fade(y - j), fade(z - k)
    lerp = lambda p, q, u: (q - p) * u + p  # noqa: E731
    v = {(a, b, c): lattice(99, i + a, j + b, k + c) for a in (0, 1) for b in (0, 1) for c in (0, 1)}
    z0 = lerp(lerp(v[0, 0, 0], v[1, 0, 0], sx), lerp(v[0, 1, 0], v[1, 1, 0], sx), sy)
    z1 = lerp(lerp(v[0, 0, 1], v[1, 0, 1], sx), lerp(v[0, 1, 1], v[1, 1, 1], sx), sy)
    assert ValueNoise3D(99).sample(x, y, z) == lerp(z0, z1, sz)
    assert ValueNoise3D(1).sample(x, y, z) != ValueNoise3D(2).sample(x, y, z)


@pytest.mark.parametrize("border", [-2.0, -1.0, 0.0, 1.0, 3.0])
def test_continuous_across_cell_borders(border):
    n = ValueNoise3D(3)
    for axis in range(3):
        below, above = [0.4, 0.6, 0.2], [0.4, 0.6, 0.2]
        below[axis] = border - 1e-9
        above[axis] = border + 1e-9
        assert n.sample(*below) == pytest.approx(n.sample(*above), abs=1e-12)
    # floor rounds toward minus infinity: -0.25 lies in the cell [-1, 0].
    assert n.sample(-0.25, 0.0, 0.0) == pytest.approx(
        (lattice(3, 0, 0, 0) - lattice(3, -1, 0, 0)) * fade(0.75) + lattice(3, -1, 0, 0), abs=0
    )


def test_range_and_non_finite_coordinates():
    n = ValueNoise3D(11)
    grid = n.sample_grid_to_numpy((-7.3, 1.1, 100.0), (0.37, 0.71, 1.3), (9, 10, 11))
    assert grid.min() >= -1.0 and grid.max() <= 1.0
    for bad in (math.nan, math.inf, -math.inf):
        assert math.isnan(n.sample(bad, 0.5, 0.5))
        assert math.isnan(n.sample(0.5, 0.5, bad))


def test_beyond_the_32_bit_lattice_the_index_saturates():
    n = ValueNoise3D(5)
    big = 3e9  # floor above 2147483647: index stays at the limit, only the fraction varies
    assert n.sample(big + 0.25, 0.5, 0.5) == n.sample(big + 1000.25, 0.5, 0.5)
    assert n.sample(-big - 0.75, 0.5, 0.5) == n.sample(-big - 10.75, 0.5, 0.5)
    assert n.sample(1e300, 0.5, 0.5) == n.sample(2e300, 0.5, 0.5)  # no fraction left: constant
    assert n.sample(0.5, 1e300, 0.5) == ValueNoise3D(5).sample(0.5, 4e9, 0.5)


def test_fractal_noise():
    for x, y, z in [(0.3, 0.7, -1.2), (10.5, -3.25, 0.125)]:
        one, zero = FractalNoise(9, 1), FractalNoise(9, 0)
        v = ValueNoise3D(9).sample(x, y, z)
        assert one.fbm(x, y, z) == zero.fbm(x, y, z) == v
        assert zero.turbulence(x, y, z) == abs(v)
        assert zero.ridged(x, y, z) == 1.0 - abs(v)
        f = FractalNoise(9, 5)
        assert f.ridged(x, y, z) == 1.0 - f.turbulence(x, y, z)
    # Three octaves written out: frequency doubles, amplitude halves, seed steps.
    f = FractalNoise(4294967295, 3)
    x, y, z = 0.3, -0.45, 1.7
    seeds = [4294967295, (4294967295 + 0x9E3779B9) & M32, (4294967295 + 2 * 0x9E3779B9) & M32]
    vs = [ValueNoise3D(s).sample(x * fr, y * fr, z * fr) for s, fr in zip(seeds, (1.0, 2.0, 4.0))]
    assert f.fbm(x, y, z) == ((vs[0] * 1.0 + vs[1] * 0.5) + vs[2] * 0.25) / 1.75
    assert f.turbulence(x, y, z) == ((abs(vs[0]) + abs(vs[1]) * 0.5) + abs(vs[2]) * 0.25) / 1.75
    assert f.seed() == 4294967295


def test_fractal_ranges():
    f = FractalNoise(2, 6)
    pts = np.random.default_rng(0).uniform(-50, 50, size=(300, 3))
    for x, y, z in pts:
        assert -1.0 <= f.fbm(x, y, z) <= 1.0
        assert 0.0 <= f.turbulence(x, y, z) <= 1.0
        assert 0.0 <= f.ridged(x, y, z) <= 1.0


def test_huge_octave_count_returns_promptly():
    f = FractalNoise(1, 4294967295)
    start = time.perf_counter()
    # From octave 1024 on the frequency is infinite, so every sum ends in NaN.
    assert math.isnan(f.fbm(0.3, 0.2, 0.1))
    assert math.isnan(f.turbulence(0.3, 0.2, 0.1)) and math.isnan(f.ridged(0.3, 0.2, 0.1))
    assert time.perf_counter() - start < 1.0
    assert FractalNoise(1, 1024).fbm(0.3, 0.2, 0.1) == pytest.approx(FractalNoise(1, 60).fbm(0.3, 0.2, 0.1))


def test_grid_matches_point_samples():
    n = ValueNoise3D(77)
    origin, step = (-2.3, -0.9, 0.4), (0.31, 0.45, 0.6)
    grid = n.sample_grid_to_numpy(origin, step, (3, 4, 17))
    assert grid.dtype == np.float64 and grid.shape == (3, 4, 17)
    assert grid.flags["C_CONTIGUOUS"] and grid.flags["WRITEABLE"]
    for k in range(3):
        for j in range(4):
            for i in range(17):
                x, y, z = i * step[0] + origin[0], j * step[1] + origin[1], k * step[2] + origin[2]
                assert grid[k, j, i] == n.sample(x, y, z)
    one = n.sample_grid_to_numpy(origin, step, (1, 1, 1))
    assert one.shape == (1, 1, 1) and one[0, 0, 0] == n.sample(*origin)
    # Each call returns its own array.
    again = n.sample_grid_to_numpy(origin, step, (3, 4, 17))
    again[:] = 0.0
    assert np.array_equal(grid, n.sample_grid_to_numpy(origin, step, (3, 4, 17)))


@pytest.mark.parametrize(
    "origin, step, shape",
    [
        ((-3.3, 0.7, 10.1), (1.37, 1.0, 2.5), (3, 4, 5)),  # a new cell at most samples
        ((0.2, 5.0, -1.0), (-0.4, -1.1, -0.7), (2, 5, 9)),  # stepping backwards
        ((-1.0, 0.0, 0.0), (0.001, 0.3, 1.0), (2, 3, 2100)),  # column blocks, shared cells
        ((2147483645.5, -2147483649.0, 0.0), (0.75, -0.5, 0.0), (1, 4, 9)),  # across the index limits
        ((0.0, math.nan, 0.0), (1.0, 1.0, 1.0), (1, 2, 3)),
        ((-1e300, 0.0, 1e300), (1e299, 0.5, 0.25), (2, 2, 4)),
        ((0.5, 0.5, 0.5), (math.inf, 0.0, -0.0), (2, 2, 3)),
    ],
)
def test_grid_equals_point_samples_for_any_step(origin, step, shape):
    n = ValueNoise3D(2024)
    grid = n.sample_grid_to_numpy(origin, step, shape)
    nz, ny, nx = shape
    want = [
        n.sample(i * step[0] + origin[0], j * step[1] + origin[1], k * step[2] + origin[2])
        for k in range(nz)
        for j in range(ny)
        for i in range(nx)
    ]
    np.testing.assert_array_equal(grid.ravel(), want)


def test_grid_element_order():
    n = ValueNoise3D(1)
    g = n.sample_grid_to_numpy((1.0, 2.0, 3.0), (0.5, 0.25, 0.125), (2, 3, 4))
    assert g[1][2][3] == n.sample(1.0 + 3 * 0.5, 2.0 + 2 * 0.25, 3.0 + 1 * 0.125)
    assert np.array_equal(
        ValueNoise3D(1).sample_grid_to_numpy((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (2, 2, 2)).ravel(),
        [lattice(1, i, j, k) for k in (0, 1) for j in (0, 1) for i in (0, 1)],
    )


@pytest.mark.parametrize("shape", [(0, 3, 4), (2, 0, 4), (2, 3, 0), (0, 0, 0)])
def test_grid_with_a_zero_extent_is_empty(shape):
    g = ValueNoise3D(1).sample_grid_to_numpy((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), shape)
    assert g.shape == shape and g.dtype == np.float64


@pytest.mark.parametrize(
    "origin, step, shape, error, message",
    [
        ([0.0, 0.0, 0.0], (1.0, 1.0, 1.0), (1, 1, 1), TypeError, "'list' object is not an instance of 'tuple'"),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), [1, 1, 1], TypeError, "'list' object is not an instance of 'tuple'"),
        ((0.0, 0.0), (1.0, 1.0, 1.0), (1, 1, 1), ValueError, "expected tuple of length 3, but got tuple of length 2"),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0, 1.0), (1, 1, 1), ValueError,
         "expected tuple of length 3, but got tuple of length 4"),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (1, -1, 1), OverflowError, None),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (1, 1, 2**64), OverflowError, None),
        ((0.0, "a", 0.0), (1.0, 1.0, 1.0), (1, 1, 1), TypeError, None),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (1, 1.0, 1), TypeError, None),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (2**32, 2**32, 2**32), ValueError, "too large"),
        ((0.0, 0.0, 0.0), (1.0, 1.0, 1.0), (2**30, 2**30, 2**3), MemoryError, None),
    ],
)
def test_grid_argument_errors(origin, step, shape, error, message):
    with pytest.raises(error, match=message):
        ValueNoise3D(1).sample_grid_to_numpy(origin, step, shape)


def test_constructor_arguments():
    with pytest.raises(OverflowError):
        ValueNoise3D(-1)
    with pytest.raises(OverflowError):
        ValueNoise3D(2**32)
    with pytest.raises(OverflowError):
        FractalNoise(1, -1)
    with pytest.raises(TypeError):
        ValueNoise3D(1.5)
    assert ValueNoise3D(seed=4294967295).seed() == 4294967295
    assert FractalNoise(seed=3, octaves=2).fbm(x=0.5, y=0.5, z=0.5) == FractalNoise(3, 2).fbm(0.5, 0.5, 0.5)
