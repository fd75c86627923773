import math

import pytest

import quorvindel
from quorvindel import fem


def test_submodule_surface():
    assert quorvindel.fem is fem
    assert fem.PyFemMesh.__doc__ == (
        "A 2-D FEM mesh with nodes, elements, materials, and boundary conditions."
    )
    assert fem.PyFemElement.__doc__ == "A triangular (CST) element defined by three node indices."


@pytest.mark.parametrize("cls", ["PyFemSolveResult", "ModalAnalysisResult"])
def test_result_classes_cannot_be_created(cls):
    with pytest.raises(TypeError, match=f"cannot create 'fem.{cls}' instances"):
        getattr(fem, cls)()


@pytest.mark.parametrize(
    "preset, values",
    [
        ("steel", (2.0e11, 0.3, 7850.0)),
        ("aluminum", (7.0e10, 0.33, 2700.0)),
        ("rubber", (1.0e7, 0.49, 1100.0)),
        ("concrete", (3.0e10, 0.2, 2400.0)),
    ],
)
def test_material_presets(preset, values):
    m = getattr(fem.PyFemMaterial, preset)()
    assert (m.young_modulus, m.poisson_ratio, m.density) == values


def test_plane_stress_d():
    d = fem.PyFemMaterial.steel().plane_stress_d()
    c = 2.0e11 / (1 - 0.3 * 0.3)
    assert d == [c, 0.3 * c, 0.0, 0.3 * c, c, 0.0, 0.0, 0.0, (1 - 0.3) * c * 0.5]
    assert d[0] == pytest.approx(2.1978e11, rel=1e-4)
    assert d[8] == pytest.approx(7.6923e10, rel=1e-4)
    # nu = 1 divides by zero without an error
    assert all(not math.isfinite(v) for v in fem.PyFemMaterial(1.0, 1.0, 0.0).plane_stress_d()[:2])


def test_records():
    node = fem.PyFemNode(1.5, -2.0)
    assert (node.x(), node.y(), node.position()) == (1.5, -2.0, [1.5, -2.0])

    el = fem.PyFemElement(0, 1, 2, 3, 0.5)
    assert (el.nodes(), el.material_id, el.thickness) == ([0, 1, 2], 3, 0.5)
    el.material_id = 7
    assert el.material_id == 7

    bc = fem.PyFemDirichletBC(4, 1, 0.25)
    assert (bc.node, bc.dof, bc.value) == (4, 1, 0.25)
    assert [(b.node, b.dof, b.value) for b in fem.PyFemDirichletBC.pin(3)] == [(3, 0, 0.0), (3, 1, 0.0)]
    assert (fem.PyFemDirichletBC.fix_x(2).dof, fem.PyFemDirichletBC.fix_y(2).dof) == (0, 1)

    force = fem.PyFemNodalForce(5, 1.0, -2.0)
    assert (force.node, force.force()) == (5, [1.0, -2.0])


@pytest.mark.parametrize(
    "make",
    [
        lambda: fem.PyFemElement(0, 1, -2, 0, 1.0),
        lambda: setattr(fem.PyFemDirichletBC(0, 0, 0.0), "dof", -1),
        lambda: fem.PyFemMesh().pin_node(-1),
        lambda: fem.PyFemMesh().build_rectangle([0, 0, 1, 1], [2, -1], 0, 1.0),
        lambda: fem.PyFemSolver().__setattr__("max_iterations", -1),
        lambda: fem.ModalAnalyzer(-3),
    ],
    ids=["element", "bc-setter", "pin", "grid", "max-iterations", "num-modes"],
)
def test_negative_indices_raise_overflow_error(make):
    with pytest.raises(OverflowError):
        make()


def test_new_mesh_and_copies():
    mesh = fem.PyFemMesh()
    assert (mesh.num_nodes(), mesh.num_elements(), mesh.num_dofs()) == (0, 0, 0)
    assert mesh.bounding_box() is None and mesh.closest_node(0.0, 0.0) is None
    assert mesh.left_boundary_nodes(0.1) == [] and mesh.right_boundary_nodes(0.1) == []
    assert mesh.total_area() == 0.0
    mat = fem.PyFemMaterial(1.0, 0.25, 1.0)
    assert mesh.add_material(mat) == 1
    assert mesh.add_node(0.0, 0.0) == 0
    assert mesh.add_element(0, 0, 0) == 0
    assert mesh.num_dofs() == 2


def test_queries():
    mesh = fem.PyFemMesh()
    for x, y in [(0.0, 0.0), (2.0, 0.0), (0.0, 1.0), (2.0, 1.0), (1.0, float("nan"))]:
        mesh.add_node(x, y)
    assert mesh.bounding_box() == [0.0, 0.0, 2.0, 1.0]  # NaN never replaces
    assert mesh.closest_node(1.0, 0.5) == 0  # four nodes tie, NaN node never wins
    assert mesh.closest_node(1.9, 1.2) == 3
    assert mesh.left_boundary_nodes(0.0) == [0, 2]
    assert mesh.right_boundary_nodes(1.0) == [1, 3, 4]
    assert mesh.left_boundary_nodes(-0.1) == [] and mesh.left_boundary_nodes(float("nan")) == []

    ccw = mesh.add_element(0, 1, 3)
    cw = mesh.add_element(0, 2, 3)
    assert mesh.element_area(ccw) == 1.0 and mesh.element_area(cw) == -1.0
    assert mesh.total_area() == 2.0
    assert mesh.element_centroid(ccw) == [4.0 / 3.0, 1.0 / 3.0]
    assert mesh.element_centroid(2) is None

    mesh.pin_left_boundary(0.0)
    # conditions are not readable, but they show in a solve: nodes 0 and 2 stay put
    mesh.apply_nodal_force(3, 1e6, 0.0)
    result = fem.PyFemSolver().solve(mesh)
    assert result.node_displacement(0) == pytest.approx([0.0, 0.0], abs=1e-20)
    assert result.node_displacement(2) == pytest.approx([0.0, 0.0], abs=1e-20)


def test_nan_first_node_is_closest():
    mesh = fem.PyFemMesh()
    mesh.add_node(float("nan"), 0.0)
    mesh.add_node(0.0, 0.0)
    assert mesh.closest_node(0.0, 0.0) == 0


@pytest.mark.parametrize(
    "call",
    [
        lambda m: m.element_area(2),
        lambda m: m.element_area(1),
        lambda m: m.total_area(),
        lambda m: m.element_centroid(1),
    ],
    ids=["area-missing-element", "area-missing-node", "total-area", "centroid"],
)
def test_elements_naming_missing_nodes_raise(call):
    mesh = fem.PyFemMesh()
    for x, y in [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)]:
        mesh.add_node(x, y)
    mesh.add_element(0, 1, 2)
    mesh.add_element(0, 1, 9)
    with pytest.raises(ValueError):
        call(mesh)
    assert mesh.element_area(0) == 0.5


def test_build_rectangle_with_domain_and_grid():
    mesh = fem.PyFemMesh()
    assert mesh.build_rectangle([1.0, 2.0, 3.0, 1.0], [3, 2], 5, 0.25) == 12
    assert mesh.num_nodes() == 12 and mesh.num_elements() == 12
    assert mesh.bounding_box() == [1.0, 2.0, 4.0, 3.0]
    # x varies fastest; nodes 5 and 4 close the first cell
    assert mesh.closest_node(2.0, 2.5) == 5 and mesh.closest_node(1.0, 2.5) == 4
    assert mesh.element_centroid(0) == pytest.approx([(1 + 2 + 2) / 3, (2 + 2 + 2.5) / 3])
    assert mesh.element_centroid(1) == pytest.approx([(1 + 2 + 1) / 3, (2 + 2.5 + 2.5) / 3])
    assert all(mesh.element_area(e) == pytest.approx(0.25) for e in range(12))
    assert mesh.total_area() == pytest.approx(3.0)


def test_build_rectangle_defaults_after_existing_nodes():
    mesh = fem.PyFemMesh()
    mesh.add_node(5.0, 5.0)
    mesh.add_node(6.0, 5.0)
    assert mesh.build_rectangle([0.0, 0.0, 1.0], [3], 0, 1.0) == 4
    assert (mesh.num_nodes(), mesh.num_elements()) == (6, 2)
    # elements (2, 3, 5) and (2, 5, 4) on the unit square
    assert mesh.element_centroid(0) == pytest.approx([2 / 3, 1 / 3])
    assert mesh.element_centroid(1) == pytest.approx([1 / 3, 2 / 3])


def test_build_rectangle_zero_cells_adds_nan_nodes_only():
    mesh = fem.PyFemMesh()
    assert mesh.build_rectangle([0.0, 0.0, 2.0, 1.0], [0, 2], 0, 1.0) == 3
    assert mesh.num_elements() == 0
    assert mesh.bounding_box() == [math.inf, 0.0, -math.inf, 1.0]


@pytest.mark.parametrize(
    "grid, exc",
    [([2**64 - 1, 1], ValueError), ([2**40, 2**40], (ValueError, MemoryError)), ([2**36, 2], MemoryError)],
    ids=["overflow", "product", "alloc"],
)
def test_build_rectangle_refuses_huge_grids_before_changing_the_mesh(grid, exc):
    mesh = fem.PyFemMesh()
    with pytest.raises(exc):
        mesh.build_rectangle([0.0, 0.0, 1.0, 1.0], grid, 0, 1.0)
    assert mesh.num_nodes() == 0 and mesh.num_elements() == 0


def test_mesh_copies_materials_and_conditions(strip):
    mat = fem.PyFemMaterial(1.0, 0.25, 1.0)
    mid = strip.add_material(mat)
    mat.young_modulus = 1e12  # must not reach the mesh
    bc = fem.PyFemDirichletBC(0, 0, 0.0)
    strip.add_dirichlet_bc(bc)
    bc.dof = 5  # would be refused at solve time if it reached the mesh
    strip.add_dirichlet_bc(fem.PyFemDirichletBC(0, 1, 0.0))
    strip.pin_node(3)
    strip.apply_nodal_force(2, 0.0, -1.0)
    r1 = fem.PyFemSolver().solve(strip)

    same = fem.PyFemMesh()
    same.build_rectangle([0.0, 0.0, 2.0, 1.0], [2, 1], 0, 0.01)
    same.add_material(fem.PyFemMaterial(1.0, 0.25, 1.0))
    same.pin_node(0)
    same.pin_node(3)
    same.apply_nodal_force(2, 0.0, -1.0)
    assert fem.PyFemSolver().solve(same).displacements == r1.displacements
    assert mid == 1
