import math

import numpy as np
import pytest

from quorvindel import fem


def load_strip(mesh):
    mesh.pin_node(0)
    mesh.pin_node(3)
    mesh.apply_nodal_force(2, 0.0, -1000.0)
    mesh.apply_nodal_force(5, 500.0, 0.0)
    return mesh


def test_strip_example(strip):
    r = fem.PyFemSolver().solve(load_strip(strip))
    assert r.converged and r.residual_norm < 1e-10
    assert r.node_displacement(2) == pytest.approx([-1.576e-6, -7.284e-6], rel=1e-3)
    assert r.node_displacement(5) == pytest.approx([2.154e-6, -6.537e-6], rel=1e-3)
    for node in (0, 3):
        assert all(abs(u) < 1e-26 for u in r.node_displacement(node))
    assert r.von_mises_stress == pytest.approx([2.015e5, 4.271e5, 2.156e5, 2.667e5], rel=1e-3)
    assert len(r.displacements) == 12 and r.node_displacement(6) is None
    assert r.displacement_pairs() == [r.node_displacement(i) for i in range(6)]


@pytest.mark.parametrize(
    "max_iterations, tolerance, converged, iterations",
    [(1000, 1e40, True, 0), (0, 1e-10, False, 0), (3, 1e-10, False, 3)],
    ids=["loose-tolerance", "no-iterations", "three-iterations"],
)
def test_stopping_rules(strip, max_iterations, tolerance, converged, iterations):
    solver = fem.PyFemSolver.with_settings(max_iterations, tolerance)
    assert (solver.max_iterations, solver.tolerance) == (max_iterations, tolerance)
    r = solver.solve(load_strip(strip))
    assert (r.converged, r.solver_iterations) == (converged, iterations)
    if iterations == 0:
        assert r.residual_norm == math.sqrt(1000.0**2 + 500.0**2)
        assert set(r.displacements) == {0.0} and set(r.von_mises_stress) == {0.0}


@pytest.mark.parametrize("tolerance", [0.0, -1.0, float("nan")], ids=["zero", "negative", "nan"])
def test_unreachable_tolerance_runs_every_iteration(strip, tolerance):
    r = fem.PyFemSolver.with_settings(25, tolerance).solve(load_strip(strip))
    assert (r.converged, r.solver_iterations) == (False, 25)


def test_unloaded_mesh_converges_at_once(strip):
    r = fem.PyFemSolver().solve(strip)
    assert (r.converged, r.solver_iterations, r.residual_norm) == (True, 0, 0.0)
    assert set(r.displacements) == {0.0}


def test_empty_meshes_give_none():
    assert fem.PyFemSolver().solve(fem.PyFemMesh()) is None
    mesh = fem.PyFemMesh()
    mesh.add_node(0.0, 0.0)
    assert fem.PyFemSolver().solve(mesh) is None


def test_missing_material_falls_back_to_steel_and_missing_nodes_are_skipped(strip):
    reference = fem.PyFemSolver().solve(load_strip(strip))
    mesh = fem.PyFemMesh()
    mesh.build_rectangle([0.0, 0.0, 2.0, 1.0], [2, 1], 17, 0.01)
    load_strip(mesh)
    mesh.apply_nodal_force(99, 1e9, 1e9)
    mesh.add_dirichlet_bc(fem.PyFemDirichletBC(99, 7, 1.0))
    r = fem.PyFemSolver().solve(mesh)
    assert r.displacements == reference.displacements
    assert r.von_mises_stress == reference.von_mises_stress


def test_conditions_on_one_dof_add_up(strip):
    strip.pin_node(0)
    strip.pin_node(3)
    strip.add_dirichlet_bc(fem.PyFemDirichletBC(5, 0, 1e-3))
    strip.add_dirichlet_bc(fem.PyFemDirichletBC(5, 0, 3e-3))
    r = fem.PyFemSolver().solve(strip)
    assert r.node_displacement(5)[0] == pytest.approx(2e-3, rel=1e-9)


def test_collinear_element_adds_nothing(strip):
    load_strip(strip)
    reference = fem.PyFemSolver().solve(strip)
    strip.add_element(0, 1, 2)  # three nodes on y = 0
    r = fem.PyFemSolver().solve(strip)
    assert r.displacements == reference.displacements
    assert r.von_mises_stress == reference.von_mises_stress + [0.0]


@pytest.mark.parametrize(
    "bad",
    [
        lambda m: m.add_dirichlet_bc(fem.PyFemDirichletBC(0, 2, 0.0)),  # would reach node 1
        lambda m: m.add_dirichlet_bc(fem.PyFemDirichletBC(5, 2, 0.0)),  # past the last DOF
        lambda m: m.add_element(0, 1, 6),
    ],
    ids=["dof-2", "dof-past-end", "missing-node"],
)
@pytest.mark.parametrize("run", ["solve", "analyze"])
def test_unusable_indices_raise_value_error(strip, bad, run):
    bad(load_strip(strip))
    with pytest.raises(ValueError):
        if run == "solve":
            fem.PyFemSolver().solve(strip)
        else:
            fem.ModalAnalyzer(2).analyze(strip)


def test_patch_test_reproduces_a_linear_field(MeshModel):
    nodes = [(0, 0), (1, 0), (1, 1), (0, 1), (0.4, 0.6), (0.7, 0.3)]
    elements = [(0, 1, 5), (1, 2, 5), (2, 4, 5), (2, 3, 4), (3, 0, 4), (0, 4, 5)]  # last one clockwise
    model = MeshModel(nodes, elements)
    mesh = model.to_mesh()
    assert mesh.total_area() == pytest.approx(1.0)

    def field(x, y):
        return (1e-4 + 2e-4 * x + 1e-4 * y, -1e-4 + 0.5e-4 * x - 3e-4 * y)

    for n in range(4):
        ux, uy = field(*nodes[n])
        mesh.add_dirichlet_bc(fem.PyFemDirichletBC(n, 0, ux))
        mesh.add_dirichlet_bc(fem.PyFemDirichletBC(n, 1, uy))
    r = fem.PyFemSolver.with_settings(1000, 1e-10).solve(mesh)
    for n in range(6):
        assert r.node_displacement(n) == pytest.approx(field(*nodes[n]), rel=1e-9, abs=1e-15)
    # constant strain everywhere: exx = 2e-4, eyy = -3e-4, gxy = 1.5e-4
    e, nu = 2.0e11, 0.3
    c = e / (1 - nu * nu)
    sxx, syy, txy = c * (2e-4 - nu * 3e-4), c * (nu * 2e-4 - 3e-4), c * (1 - nu) / 2 * 1.5e-4
    vm = math.sqrt(sxx**2 - sxx * syy + syy**2 + 3 * txy**2)
    assert r.von_mises_stress == pytest.approx([vm] * 6, rel=1e-7)


def test_bar_under_tension(rectangle_model):
    nx, ny, length, height, t, force = 6, 3, 2.0, 0.5, 0.01, 1000.0
    mesh = rectangle_model(nx, ny, length, height, t).to_mesh()
    for node in mesh.left_boundary_nodes(1e-9):
        mesh.add_dirichlet_bc(fem.PyFemDirichletBC.fix_x(node))
    mesh.add_dirichlet_bc(fem.PyFemDirichletBC.fix_y(0))
    right = mesh.right_boundary_nodes(1e-9)
    for j, node in enumerate(right):
        share = 0.5 if j in (0, ny) else 1.0
        mesh.apply_nodal_force(node, share * force / ny, 0.0)
    r = fem.PyFemSolver().solve(mesh)
    assert r.converged
    e, nu = 2.0e11, 0.3
    stress = force / (height * t)
    for j in range(ny + 1):
        for i in range(nx + 1):
            x, y = length / nx * i, height / ny * j
            ux, uy = r.node_displacement(j * (nx + 1) + i)
            assert ux == pytest.approx(stress / e * x, rel=1e-8, abs=1e-18)
            assert uy == pytest.approx(-nu * stress / e * y, rel=1e-8, abs=1e-18)
    assert r.von_mises_stress == pytest.approx([stress] * (2 * nx * ny), rel=1e-8)
    assert r.max_displacement_magnitude() == pytest.approx(
        math.hypot(stress / e * length, nu * stress / e * height), rel=1e-8
    )


def test_displacements_match_numpy_solve(MeshModel, rectangle_model):
    base = rectangle_model(5, 3, 2.5, 1.0)
    rng = np.random.default_rng(7)
    nodes = [
        (x + rng.uniform(-0.1, 0.1), y + rng.uniform(-0.1, 0.1)) if 0 < x < 2.5 and 0 < y < 1 else (x, y)
        for x, y in base.nodes
    ]
    elements = [(*e[:3], int(k % 2), 0.01 + 0.002 * k) for k, e in enumerate(base.elements)]
    model = MeshModel(nodes, elements, materials=[(2.0e11, 0.3), (7.0e10, 0.33)])
    mesh = model.to_mesh()
    fixed = []
    for node in mesh.left_boundary_nodes(1e-9):
        mesh.pin_node(node)
        fixed += [2 * node, 2 * node + 1]
    f = np.zeros(2 * len(nodes))
    for node, fx, fy in [(5, 300.0, -800.0), (17, 0.0, -500.0), (23, 250.0, 100.0), (17, 10.0, 0.0)]:
        mesh.apply_nodal_force(node, fx, fy)
        f[2 * node] += fx
        f[2 * node + 1] += fy
    r = fem.PyFemSolver().solve(mesh)
    assert r.converged

    free = [i for i in range(len(f)) if i not in fixed]
    k = model.stiffness()
    expected = np.zeros_like(f)
    expected[free] = np.linalg.solve(k[np.ix_(free, free)], f[free])
    u = np.array(r.displacements)
    np.testing.assert_allclose(u[free], expected[free], rtol=1e-8, atol=1e-8 * np.abs(expected).max())
    assert np.abs(u[fixed]).max() < 1e-25


def test_sparse_storage_gives_the_dense_iterates_exactly(MeshModel, left_sum):
    """A plain dense assembly and CG, written out here, must agree to the last bit,
    on a mesh with an isolated node and an element that repeats a node."""
    nodes = [(0, 0), (1, 0), (2, 0.2), (0.1, 1), (1.2, 1.1), (2, 1), (5, 5)]
    elements = [(0, 1, 4), (0, 4, 3), (1, 2, 5), (1, 5, 4), (2, 2, 5)]
    model = MeshModel(nodes, elements, thickness=0.02)
    mesh = model.to_mesh()
    mesh.pin_node(0)
    mesh.add_dirichlet_bc(fem.PyFemDirichletBC.fix_x(3))
    mesh.add_dirichlet_bc(fem.PyFemDirichletBC(6, 1, 1e-3))
    mesh.apply_nodal_force(5, 400.0, -900.0)
    mesh.apply_nodal_force(2, -100.0, 50.0)
    r = fem.PyFemSolver.with_settings(40, 1e-12).solve(mesh)

    n = 2 * len(nodes)
    k = [[0.0] * n for _ in range(n)]
    for n0, n1, n2, _, t in model.elements:
        (x0, y0), (x1, y1), (x2, y2) = (nodes[n0], nodes[n1], nodes[n2])
        x0, y0, x1, y1, x2, y2 = map(float, (x0, y0, x1, y1, x2, y2))
        area = 0.5 * ((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0))
        if abs(area) < 1e-15:
            continue
        b, c = [y1 - y2, y2 - y0, y0 - y1], [x2 - x1, x0 - x2, x1 - x0]
        bm = [[0.0] * 6 for _ in range(3)]
        for i in range(3):
            bm[0][2 * i] = b[i] / (2.0 * area)
            bm[1][2 * i + 1] = c[i] / (2.0 * area)
            bm[2][2 * i] = c[i] / (2.0 * area)
            bm[2][2 * i + 1] = b[i] / (2.0 * area)
        d = fem.PyFemMaterial.steel().plane_stress_d()
        db = [[left_sum(d[3 * row + q] * bm[q][j] for q in range(3)) for j in range(6)] for row in range(3)]
        g = [2 * n0, 2 * n0 + 1, 2 * n1, 2 * n1 + 1, 2 * n2, 2 * n2 + 1]
        for i in range(6):
            for j in range(6):
                k[g[i]][g[j]] += t * abs(area) * left_sum(bm[q][i] * db[q][j] for q in range(3))
    f = [0.0] * n
    f[10] += 400.0
    f[11] += -900.0
    f[4] += -100.0
    f[5] += 50.0
    for g, value in [(0, 0.0), (1, 0.0), (6, 0.0), (13, 1e-3)]:
        k[g][g] += 1e30
        f[g] += 1e30 * value

    x, rr, p = [0.0] * n, f[:], f[:]
    rs = left_sum(v * v for v in rr)
    iterations = 0
    while True:
        ap = [left_sum(k[i][j] * p[j] for j in range(n)) for i in range(n)]
        pap = left_sum(p[i] * ap[i] for i in range(n))
        iterations += 1
        alpha = rs / pap
        x = [x[i] + alpha * p[i] for i in range(n)]
        rr = [rr[i] - alpha * ap[i] for i in range(n)]
        rs_new = left_sum(v * v for v in rr)
        if 1e-12 > math.sqrt(rs_new):
            break
        p = [rr[i] + rs_new / rs * p[i] for i in range(n)]
        rs = rs_new
        if iterations == 40:
            break
    assert r.solver_iterations == iterations
    assert r.displacements == x


@pytest.fixture
def stresses():
    """The loaded strip: four distinct stresses."""
    mesh = fem.PyFemMesh()
    mesh.build_rectangle([0.0, 0.0, 2.0, 1.0], [2, 1], 0, 0.01)
    load_strip(mesh)
    return fem.PyFemSolver().solve(mesh)


def test_stress_summaries(stresses, left_sum):
    vm = stresses.von_mises_stress
    assert stresses.max_von_mises() == max(vm)
    assert stresses.mean_von_mises() == left_sum(vm) / 4
    ordered = sorted(vm)
    assert stresses.sorted_von_mises() == ordered
    assert stresses.von_mises_quantile(0.5) == ordered[2]  # round(1.5) = 2
    assert stresses.von_mises_quantile(0.49) == ordered[1]
    assert stresses.von_mises_quantile(-1.0) == ordered[0]
    assert stresses.von_mises_quantile(2.0) == ordered[3]
    assert stresses.von_mises_quantile(float("nan")) == ordered[0]


def test_summaries_with_nan_stresses(strip):
    # a NaN force drives every value to NaN: the summaries skip NaN or sort it last
    strip.pin_node(0)
    strip.pin_node(3)
    strip.apply_nodal_force(2, float("nan"), 0.0)
    r = fem.PyFemSolver.with_settings(2, 1e-10).solve(strip)
    assert r.max_von_mises() == -math.inf
    assert r.max_displacement_magnitude() == 0.0
    assert all(math.isnan(v) for v in r.sorted_von_mises())
    assert math.isnan(r.von_mises_quantile(0.5))
