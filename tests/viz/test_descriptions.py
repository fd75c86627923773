import pytest

from quorvindel import viz


@pytest.mark.parametrize(
    "t, expected",
    [(0.5, [0.5, 0.5, 0.5, 0.75]), (-1.0, [0.0, 0.0, 0.0, 0.5]), (2.0, [1.0, 1.0, 1.0, 1.0]),
     (0.25, [0.25, 0.25, 0.25, 0.625]), (0.0, [0.0, 0.0, 0.0, 0.5]), (1.0, [1.0, 1.0, 1.0, 1.0])],
)
def test_simple_transfer_function(t, expected):
    tf = viz.PyTransferFunction.simple([0.0, 0.0, 0.0, 0.5], [1.0, 1.0, 1.0, 1.0])
    assert tf.sample(t) == expected


def test_transfer_function_length_error():
    with pytest.raises(ValueError, match=r"length 4 \(got 3\)"):
        viz.PyTransferFunction.simple([0.0, 0.0, 0.0], [1.0, 1.0, 1.0, 1.0])


def volume(data, dims):
    tf = viz.PyTransferFunction.simple([0.0] * 4, [1.0] * 4)
    return viz.PyVolumeRenderer(data, dims, [0.0, 0.0, 0.0, 1.0, 1.0, 1.0], tf)


def test_volume_sample_at():
    v = volume([float(k) for k in range(24)], [2, 3, 4])
    assert v.sample_at(0, 0, 0) == 0.0
    assert v.sample_at(1, 2, 3) == 1 + 2 * (2 + 3 * 3)
    assert v.sample_at(1, 0, 1) == 1 + 2 * 3
    # an index past its own dimension does not read into the next row
    assert v.sample_at(2, 0, 0) == 0.0
    assert v.sample_at(0, 3, 0) == 0.0
    assert v.sample_at(0, 0, 4) == 0.0
    with pytest.raises(OverflowError):
        v.sample_at(-1, 0, 0)


def test_volume_short_data_and_huge_dims():
    v = volume([1.0, 2.0], [100000, 100000, 1])
    assert v.voxel_count() == 10000000000
    assert v.sample_at(1, 0, 0) == 2.0
    assert v.sample_at(99999, 99999, 0) == 0.0  # voxel past the end of the data
    big = volume([], [2**32 - 1] * 3)
    assert big.voxel_count() == (2**32 - 1) ** 3
    assert big.sample_at(2**32 - 2, 2**32 - 2, 2**32 - 2) == 0.0


@pytest.mark.parametrize("dims, err", [([2, 2], ValueError), ([2, 2, -2], OverflowError)])
def test_volume_dims_errors(dims, err):
    with pytest.raises(err):
        volume([], dims)


def test_particle_renderer():
    p = viz.PyParticleRenderer([0.0] * 7)
    assert p.particle_count() == 2
    p.set_uniform_radius(0.3)
    p.set_colors_from_scalars([1.0], viz.PyColormap.viridis())
    p.set_colors_from_scalars([], viz.PyColormap(viz.ColormapKind.Hot, 1.0, 1.0))
    assert viz.PyParticleRenderer([]).particle_count() == 0
    with pytest.raises(TypeError):
        p.set_colors_from_scalars([1.0], viz.PyMaterial.red())


def test_debug_overlay_counts():
    o = viz.PyDebugOverlay()
    assert o.count() == 0
    o.draw_box([0.0, 0.0, 0.0], [1.0, 1.0, 1.0], None)
    o.draw_sphere([0.0, 0.0, 0.0], 1.0, [1.0, 0.0, 0.0, 1.0])
    o.draw_arrow([0.0, 0.0, 0.0], [1.0, 0.0, 0.0], None, 0.1)
    o.draw_text_3d([0.0, 0.0, 0.0], "hello", None, 12.0)
    o.draw_contact_point([0.0, 0.0, 0.0], [0.0, 1.0, 0.0], 0.01, None)
    assert o.count() == 5
    o.clear()
    assert o.count() == 0


@pytest.mark.parametrize(
    "call, err",
    [
        (lambda o: o.draw_box([0.0, 0.0, 0.0], [1.0, 1.0, 1.0]), TypeError),  # colour is required
        (lambda o: o.draw_box([0.0, 0.0, 0.0], [1.0, 1.0, 1.0], [1.0, 0.0, 0.0]), ValueError),
        (lambda o: o.draw_sphere([0.0, 0.0], 1.0, None), ValueError),
    ],
)
def test_debug_overlay_errors(call, err):
    o = viz.PyDebugOverlay()
    with pytest.raises(err):
        call(o)
    assert o.count() == 0
