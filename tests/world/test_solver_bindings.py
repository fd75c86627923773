import math

import pytest

from quorvindel import fem, md, world


def test_md_default_handle_rescales_one_atom():
    b = world.PyMdBinding.new_default()
    assert b.add_atom(1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 3) == 0
    b.step(0.001)
    assert b.get_temperature() == pytest.approx(1.2, rel=1e-14)
    ke, pe, total = b.get_energies()
    assert (pe, total) == (0.0, ke) and ke == pytest.approx(1.8)
    assert (b.atom_count(), b.step_count(), b.elapsed_time()) == (1, 1, 0.001)


def test_md_handle_matches_its_simulation():
    cfg = md.PyMdConfig()
    cfg.target_temperature = None
    b = world.PyMdBinding(cfg)
    cfg.box_size = 3.0  # copied in: no effect
    s = md.PyMdSimulation(md.PyMdConfig())
    s.set_thermostat(False)
    atoms = [((1.0, 1.0, 1.0), (0.3, 0.1, 0.0)), ((2.3, 1.2, 0.9), (-0.2, 0.0, 0.4)), ((11.0, 1.0, 1.0), (0.0, 0.0, 0.0))]
    for i, (p, v) in enumerate(atoms):
        assert b.add_atom(*p, *v, 0) == i
        s.add_atom(list(p), 0)
        s.set_velocity(i, list(v))
    assert b.get_positions_flat()[6:] == [11.0, 1.0, 1.0]  # stored unwrapped
    b.run_steps(25, 0.002)
    s.run(0.002, 25)
    assert b.get_positions_flat() == s.all_positions()
    assert b.get_velocities_flat() == s.all_velocities()
    assert b.get_energies() == [s.kinetic_energy(), s.potential_energy(), s.total_energy()]
    assert b.step_count() == 25 and b.elapsed_time() == s.time()
    with pytest.raises(OverflowError):
        b.run_steps(2**32, 0.001)


def test_md_handle_thermostat_controls():
    b = world.PyMdBinding.new_default()
    b.add_atom(1.0, 1.0, 1.0, 0.0, 2.0, 0.0, 0)
    b.set_thermostat_enabled(False)
    b.step(0.01)
    assert b.get_velocities_flat() == [0.0, 2.0, 0.0]
    b.set_thermostat_enabled(True)
    b.set_target_temperature(-1.0)  # stored as 0.0
    b.step(0.01)
    assert b.get_velocities_flat() == [0.0, 0.0, 0.0] and b.get_temperature() == 0.0
    empty = world.PyMdBinding.new_default()
    assert empty.get_temperature() == 0.0 and empty.get_positions_flat() == []


def triangle_handle():
    b = world.PyFemBinding()
    for x, y in ((0.0, 0.0), (1.0, 0.0), (0.0, 1.0)):
        b.add_node(x, y)
    assert b.add_tri_element(0, 1, 2) == 0
    b.pin_node(0)
    b.pin_node(1)
    b.apply_nodal_force(2, 1000.0, 0.0)
    return b


def test_fem_fresh_handle():
    b = world.PyFemBinding()
    assert (b.node_count(), b.element_count()) == (0, 0)
    assert b.solve() is False and b.last_solve_converged() is False
    assert b.max_von_mises_stress() == 0.0
    assert b.get_displacement_flat() == b.get_stress_flat() == []
    b.pin_node(5)  # no node 5: stored all the same
    b.add_node(0.0, 0.0)
    assert b.solve() is False  # no elements


def test_fem_triangle_matches_the_fem_solver_and_keeps_its_result():
    b = triangle_handle()
    assert b.solve() is True and b.last_solve_converged()
    u = b.get_displacement_flat()
    assert len(u) == 6 and max(map(abs, u[:4])) < 1e-20 and u[4] > 0.0

    mesh = fem.PyFemMesh()
    for x, y in ((0.0, 0.0), (1.0, 0.0), (0.0, 1.0)):
        mesh.add_node(x, y)
    mesh.add_element(0, 1, 2)
    mesh.pin_node(0)
    mesh.pin_node(1)
    mesh.apply_nodal_force(2, 1000.0, 0.0)
    r = fem.PyFemSolver().solve(mesh)
    assert u == r.displacements and b.get_stress_flat() == r.von_mises_stress
    assert b.max_von_mises_stress() == r.von_mises_stress[0] > 0.0

    assert b.add_node(1.0, 1.0) == 3 and b.node_count() == 4
    assert b.get_displacement_flat() == u  # kept until the next solve
    b.add_tri_element(1, 3, 2)
    assert b.solve() is True and len(b.get_displacement_flat()) == 8


def test_fem_materials_conditions_and_bad_indices():
    b = world.PyFemBinding()
    for x, y in ((0.0, 0.0), (2.0, 0.0), (0.0, 2.0)):
        b.add_node(x, y)
    assert b.add_material(fem.PyFemMaterial(7.0e10, 0.33, 2700.0)) == 1
    assert b.add_tri_element_with_material(0, 1, 2, 1, 0.5) == 0
    for node, dof in ((0, 0), (0, 1), (1, 1)):
        b.add_dirichlet_bc(fem.PyFemDirichletBC(node, dof, 0.0))
    b.apply_nodal_force(1, 500.0, 0.0)
    b.apply_nodal_force(2, 0.0, 500.0)
    assert b.solve()
    stress = b.max_von_mises_stress()
    assert stress > 0.0 and not math.isnan(stress)

    b.add_dirichlet_bc(fem.PyFemDirichletBC(1, 2, 0.0))  # no DOF 2
    with pytest.raises(ValueError):
        b.solve()
    assert b.max_von_mises_stress() == stress  # the failed solve kept the result

    bad = triangle_handle()
    bad.add_tri_element(0, 1, 9)  # no node 9
    with pytest.raises(ValueError):
        bad.solve()
    with pytest.raises(OverflowError):
        bad.pin_node(-1)


def test_fem_result_that_did_not_converge_is_stored():
    b = world.PyFemBinding()
    for x, y in ((0.0, 0.0), (1.0, 0.0), (0.0, 1.0)):
        b.add_node(x, y)
    b.add_tri_element(0, 1, 2)
    b.apply_nodal_force(2, 1000.0, 0.0)  # nothing pinned: K is singular
    assert b.solve() is True and b.last_solve_converged() is False
    assert len(b.get_displacement_flat()) == 6 and len(b.get_stress_flat()) == 1


def test_lbm_handle_from_size():
    b = world.PyLbmBinding(4, 3, 0.0)  # viscosity floored at 1e-6
    assert (b.grid_width(), b.grid_height(), b.cell_count(), b.step_count()) == (4, 3, 12, 0)
    assert b.mean_density() == pytest.approx(1.0, abs=1e-15) and b.max_speed() == 0.0
    assert b.get_speed_flat() == [0.0] * 12
    b.run_steps(3)
    assert b.step_count() == 3 and b.max_speed() == pytest.approx(0.0, abs=1e-15)
    assert world.PyLbmBinding(2, 2, math.nan).cell_count() == 4
    with pytest.raises(OverflowError):
        world.PyLbmBinding(-1, 3, 0.1)


def test_lbm_handle_without_cells():
    b = world.PyLbmBinding(0, 5, 0.1)
    b.step()
    assert (b.cell_count(), b.step_count(), b.mean_density(), b.max_speed()) == (0, 1, 0.0, 0.0)
    assert b.get_density_flat() == b.get_velocity_flat() == b.get_speed_flat() == []


def test_lbm_handle_matches_its_grid(left_sum):
    cfg = world.PyLbmConfig(5, 4, 0.05)
    cfg.body_force = [1e-3, -2e-4]
    b = world.PyLbmBinding.from_config(cfg)
    grid = world.PyLbmGrid(cfg)
    cfg.body_force = [0.0, 0.0]  # copied in: no effect
    b.run_steps(4)
    for _ in range(4):
        grid.step()
    assert b.get_density_flat() == grid.density_field()
    u = grid.velocity_field()
    assert b.get_velocity_flat() == u
    speeds = [math.sqrt(u[2 * c] ** 2 + u[2 * c + 1] ** 2) for c in range(20)]
    assert b.get_speed_flat() == speeds
    assert b.max_speed() == max(speeds) > 0.0
    assert b.mean_density() == left_sum(grid.density_field()) / 20


def test_sph_handle_has_no_constructor():
    with pytest.raises(TypeError, match="cannot create 'world.PySphBinding' instances"):
        world.PySphBinding()


def test_sph_water_handle_example():
    b = world.PySphBinding.new_water()
    empty_ke = b.total_kinetic_energy()
    assert empty_ke == 0.0 and math.copysign(1.0, empty_ke) == -1.0
    assert (b.mean_density(), b.max_speed(), b.particle_count()) == (0.0, 0.0, 0)
    assert b.add_particle(0.0, 0.0, 0.0, 3.0, 4.0, 0.0) == 0
    assert b.get_speeds_flat() == [5.0] and b.max_speed() == 5.0
    assert b.total_kinetic_energy() == pytest.approx(0.25)
    assert b.mean_density() == 1000.0 and b.get_pressures_flat() == [0.0]
    assert (b.smoothing_length(), b.rest_density()) == (0.1, 1000.0)


def test_sph_handle_matches_its_simulation():
    cfg = world.PySphConfig.water()
    cfg.h = 0.2
    b = world.PySphBinding.from_config(cfg)
    sim = world.PySphSim(cfg)
    cfg.h = 5.0  # copied in: no effect
    for p in ((0.0, 0.0, 0.0), (0.08, 0.0, 0.0), (0.0, 0.1, 0.05)):
        assert b.add_particle_at(*p) == sim.particle_count()
        sim.add_particle(list(p))
    b.run_steps(3, 1e-3)
    for _ in range(3):
        sim.step(1e-3)
    assert b.get_positions_flat() == sim.all_positions()
    assert b.get_velocities_flat() == sim.all_velocities()
    assert b.get_densities_flat() == [sim.density(i) for i in range(3)]
    assert b.get_pressures_flat() == [sim.pressure(i) for i in range(3)]
    assert b.smoothing_length() == 0.2
    v = sim.all_velocities()
    assert b.total_kinetic_energy() == pytest.approx(sum(0.5 * 0.02 * c * c for c in v))
