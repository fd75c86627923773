import math

import pytest

from quorvindel import viz


@pytest.mark.parametrize(
    "tensor, vm",
    [
        ((100, 0, 0, 0, 0, 0), 100.0),
        ((0, 0, 0, 7, 0, 0), math.sqrt(3) * 7),
        ((0, 0, 0, 0, 0, 7), math.sqrt(3) * 7),
        ((5, 5, 5, 0, 0, 0), 0.0),
        ((10, 30, 20, 5, 0, 0), math.sqrt(0.5 * (400 + 100 + 100) + 3 * 25)),
    ],
)
def test_von_mises(tensor, vm):
    assert viz.StressTensor(*tensor).von_mises() == pytest.approx(vm, rel=1e-15)


def test_hydrostatic_and_deviatoric():
    t = viz.StressTensor(1, 2, 3, 4, 5, 6)
    assert t.hydrostatic() == 2.0
    assert t.deviatoric() == [-1.0, 0.0, 1.0, 4.0, 5.0, 6.0]


def test_visualizer_compute_and_bounds():
    tensors = [viz.StressTensor(10, 30, 20, 5, 0, 0), viz.StressTensor(100, 0, 0, 0, 0, 0)]
    v = viz.PyStressVisualizer(tensors)
    assert isinstance(v.compute(0), viz.StressVisOutput)
    assert v.compute(2) is None
    with pytest.raises(OverflowError):
        v.compute(-1)
    assert v.all_von_mises() == [t.von_mises() for t in tensors]
    assert viz.PyStressVisualizer([]).all_von_mises() == []
    with pytest.raises(TypeError):
        viz.PyStressVisualizer([tensors[0], 3.0])


def test_visualizer_copies_tensors():
    t = viz.StressTensor(100, 0, 0, 0, 0, 0)
    v = viz.PyStressVisualizer([t])
    del t
    assert v.all_von_mises() == [100.0]


def uniform(dims, vel):
    n = dims[0] * dims[1] * dims[2]
    return viz.PyStreamlineTracer(list(vel) * n, dims, [0.0, 0.0, 0.0, 1.0, 1.0, 1.0])


def test_uniform_field_rk4_step_and_trace_length():
    tr = uniform((4, 4, 4), (1.0, 0.0, 0.0))
    assert tr.sample_velocity([0.5, 0.5, 0.5]) == [1.0, 0.0, 0.0]
    assert tr.rk4_step([0.1, 0.2, 0.3], 0.01) == pytest.approx([0.11, 0.2, 0.3], abs=1e-15)
    assert isinstance(tr.trace([0.5, 0.5, 0.5]), viz.Streamline)


@pytest.mark.parametrize(
    "x, cell",
    [(0.95, 9), (1.0, 9), (5.0, 9), (0.05, 0), (-5.0, 0), (0.55, 5), (float("nan"), 0)],
)
def test_cell_sampling_reads_every_cell(x, cell):
    # velocity x-component = cell index along x
    field = []
    for iz in range(2):
        for iy in range(2):
            for ix in range(10):
                field += [float(ix), 0.0, 0.0]
    tr = viz.PyStreamlineTracer(field, [10, 2, 2], [0.0, 0.0, 0.0, 1.0, 1.0, 1.0])
    assert tr.sample_velocity([x, 0.5, 0.5]) == [float(cell), 0.0, 0.0]


def test_cell_number_uses_all_axes():
    dims = (3, 4, 5)
    field = []
    for k in range(3 * 4 * 5):
        field += [float(k), 0.0, 0.0]
    tr = viz.PyStreamlineTracer(field, list(dims), [0.0, 0.0, 0.0, 3.0, 4.0, 5.0])
    for ix, iy, iz in [(0, 0, 0), (2, 3, 4), (1, 2, 3), (2, 0, 4)]:
        k = ix + 3 * (iy + 4 * iz)
        assert tr.sample_velocity([ix + 0.5, iy + 0.5, iz + 0.5])[0] == k


@pytest.mark.parametrize(
    "field, dims",
    [([], [4, 4, 4]), ([1.0, 0.0, 0.0] * 3, [4, 4, 4]), ([1.0, 0.0, 0.0], [0, 4, 4]), ([1.0, 0.0, 0.0], [0, 0, 0])],
    ids=["empty-field", "short-field", "zero-dim", "all-zero-dims"],
)
def test_missing_cells_read_zero(field, dims):
    tr = viz.PyStreamlineTracer(field, dims, [0.0, 0.0, 0.0, 1.0, 1.0, 1.0])
    assert tr.sample_velocity([0.9, 0.9, 0.9]) == [0.0, 0.0, 0.0]
    assert tr.rk4_step([0.9, 0.9, 0.9], 0.5) == [0.9, 0.9, 0.9]


def test_single_cell_axes_are_read():
    tr = viz.PyStreamlineTracer([0.0, 2.0, 0.0], [1, 1, 1], [0.0, 0.0, 0.0, 1.0, 1.0, 1.0])
    assert tr.sample_velocity([0.3, 7.0, -2.0]) == [0.0, 2.0, 0.0]


@pytest.mark.parametrize(
    "dims, bounds, err",
    [
        ([4, 4], [0.0] * 6, ValueError),
        ([4, 4, -1], [0.0] * 6, OverflowError),
        ([4, 4, 2**32], [0.0] * 6, OverflowError),
        ([4, 4, 4], [0.0] * 5, ValueError),
    ],
)
def test_tracer_argument_errors(dims, bounds, err):
    with pytest.raises(err):
        viz.PyStreamlineTracer([], dims, bounds)


def test_trace_multiple():
    tr = uniform((2, 2, 2), (0.0, 1.0, 0.0))
    assert tr.trace_multiple([]) == []
    lines = tr.trace_multiple([[0.1, 0.1, 0.1], (0.2, 0.2, 0.2)])
    assert len(lines) == 2 and all(isinstance(s, viz.Streamline) for s in lines)
    with pytest.raises(ValueError):
        tr.trace_multiple([[0.1, 0.1]])
