import math

import numpy as np
import pytest

from quorvindel import fem


def free_frequencies(model, pinned=()):
    """ω of K restricted to the free DOFs, highest first (numpy reference)."""
    k = model.stiffness()
    fixed = {d for n in pinned for d in (2 * n, 2 * n + 1)}
    free = [i for i in range(k.shape[0]) if i not in fixed]
    lam = np.linalg.eigvalsh(k[np.ix_(free, free)])
    return np.sqrt(np.abs(lam))[::-1]


def soft(model):
    """The model's elements on material 1 (E = 1, ν = 0.25)."""
    model.materials.append((1.0, 0.25))
    model.elements = [(*e[:3], 1, e[4]) for e in model.elements]
    return model


def test_single_triangle_against_eigvalsh(MeshModel):
    model = soft(MeshModel([(0, 0), (1, 0), (0, 1)], [(0, 1, 2)]))
    r = fem.ModalAnalyzer(10).analyze(model.to_mesh())
    assert r.num_modes == 6 and len(r.natural_frequencies) == 6
    expected = free_frequencies(model)
    assert r.natural_frequencies[:3] == pytest.approx(expected[:3], rel=1e-7)
    assert r.natural_frequencies[:3] == pytest.approx([1.2837, math.sqrt(0.8), 6.968e-1], rel=1e-4)
    assert max(r.natural_frequencies[3:]) < 1e-4  # rigid-body motion


@pytest.mark.parametrize(
    "material, expected",
    [((1.0, 0.25), [1.845e-1, 1.326e-1, 1.313e-1]), (None, [8.373e4, 6.082e4, 5.915e4])],
    ids=["soft", "steel"],
)
def test_unconstrained_rectangle(rectangle_model, material, expected):
    model = rectangle_model(2, 1, 2.0, 1.0, thickness=0.01)
    if material:
        soft(model)
    r = fem.ModalAnalyzer(3).analyze(model.to_mesh())
    assert r.natural_frequencies == pytest.approx(expected, rel=1e-3)
    assert r.natural_frequencies == pytest.approx(free_frequencies(model)[:3], rel=1e-4)


@pytest.mark.parametrize(
    "pinned, expected",
    [
        ((2, 5), [1.788e-1, 1.310e-1, 1.189e-1, 1.044e-1, 9.196e-2]),
        # Node 0 pinned: the real modes of the constrained strip, not a single 1 rad/s mode.
        ((0,), [1.8035e-1, 1.3151e-1, 1.2758e-1, 1.0537e-1, 1.0005e-1]),
    ],
    ids=["nodes-2-5", "node-0"],
)
def test_pinned_rectangle(rectangle_model, pinned, expected):
    model = soft(rectangle_model(2, 1, 2.0, 1.0, thickness=0.01))
    mesh = model.to_mesh()
    for n in pinned:
        mesh.pin_node(n)
    r = fem.ModalAnalyzer(5).analyze(mesh)
    assert r.natural_frequencies == pytest.approx(expected, rel=1e-3)
    assert r.natural_frequencies == pytest.approx(free_frequencies(model, pinned)[:5], rel=1e-5)
    for i in range(5):
        shape = r.mode_shape(i)
        assert len(shape) == 12
        assert all(shape[d] == 0.0 for n in pinned for d in (2 * n, 2 * n + 1))


def test_cantilever_first_modes_are_eigenpairs(rectangle_model):
    model = rectangle_model(10, 2, 1.0, 0.1, thickness=0.01)
    mesh = model.to_mesh()
    mesh.pin_left_boundary(1e-9)
    left = mesh.left_boundary_nodes(1e-9)
    r = fem.ModalAnalyzer(4).analyze(mesh)
    assert r.natural_frequencies == pytest.approx(free_frequencies(model, left)[:4], rel=1e-6)
    k = model.stiffness()
    for i, omega in enumerate(r.natural_frequencies):
        phi = np.array(r.mode_shape(i))
        assert np.linalg.norm(phi) == pytest.approx(1.0, abs=1e-12)
        fixed = [d for n in left for d in (2 * n, 2 * n + 1)]
        assert not phi[fixed].any()
        residual = k @ phi - omega**2 * phi
        residual[fixed] = 0.0
        assert np.linalg.norm(residual) < 1e-4 * omega**2


def test_no_modes_cases(strip):
    assert fem.ModalAnalyzer(3).analyze(fem.PyFemMesh()) is None
    lone = fem.PyFemMesh()
    lone.add_node(0.0, 0.0)
    assert fem.ModalAnalyzer(3).analyze(lone) is None

    analyzer = fem.ModalAnalyzer(3)
    analyzer.max_iter = 0
    r = analyzer.analyze(strip)
    assert (r.num_modes, r.natural_frequencies) == (0, [])
    assert (r.frequency_hz(0), r.period_s(0), r.mode_shape(0)) == (None, None, None)

    for n in range(6):
        strip.pin_node(n)
    assert fem.ModalAnalyzer(3).analyze(strip).num_modes == 0


def test_analyzer_settings_and_result_accessors(strip):
    analyzer = fem.ModalAnalyzer(2)
    assert (analyzer.num_modes, analyzer.max_iter, analyzer.tolerance) == (2, 500, 1e-8)
    analyzer.num_modes = 3
    r = analyzer.analyze(strip)
    assert r.num_modes == 3
    for i, omega in enumerate(r.natural_frequencies):
        f = omega / 6.283185307179586
        assert r.frequency_hz(i) == f
        assert r.period_s(i) == 1.0 / f
    assert r.frequency_hz(3) is None and r.period_s(3) is None and r.mode_shape(3) is None
    # the frequencies list is a copy
    r.natural_frequencies.clear()
    assert r.num_modes == 3 and len(r.natural_frequencies) == 3
