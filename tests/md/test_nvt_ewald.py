import math

import pytest

from quorvindel import md

AS_SUM = 0.254829592 - 0.284496736 + 1.421413741 - 1.453152027 + 1.061405429  # erfc(0) of 7.1.26


def erfc_as(x):
    if x < 0.0:
        return 2.0 - erfc_as(-x)
    t = 1.0 / (1.0 + 0.3275911 * x)
    poly = 0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429)))
    return t * poly * math.exp(-x * x)


@pytest.mark.parametrize(
    "target, n_atoms, tau, mass, n_dof",
    [(1.0, 0, 0.5, 1.0, 0), (2.0, 10, 0.1, 0.6, 30), (1.0, 10, 0.0, 1e-10, 30), (1.0, 4, math.nan, 1e-10, 12)],
    ids=["no-atoms", "ten-atoms", "tau-zero", "tau-nan"],
)
def test_thermostat_construction(target, n_atoms, tau, mass, n_dof):
    t = md.NoseHooverThermostat(target, n_atoms, tau)
    assert t.thermostat_mass == pytest.approx(mass, rel=1e-12)
    assert (t.n_dof, t.target_temperature, t.xi, t.eta, t.is_active()) == (n_dof, target, 0.0, 0.0, False)


def test_thermostat_half_and_full_steps():
    t = md.NoseHooverThermostat(2.0, 10, 0.1)
    factor = t.half_step_xi(0.0, 1.0)
    assert t.xi == pytest.approx(-0.5 * 60.0 / 0.6) and t.is_active()
    assert factor == math.exp(-0.5 * t.xi * 1.0) and factor > 1.0
    t.full_step_eta(0.5)
    assert t.eta == t.xi * 0.5
    t.xi = 0.0
    assert t.half_step_xi(30.0, 0.1) == 1.0 and t.xi == 0.0 and not t.is_active()


def test_thermostat_fields_and_huge_counts():
    t = md.NoseHooverThermostat(1.0, 1, 1.0)
    t.thermostat_mass = 0.0
    t.n_dof = 2**64 - 1
    assert t.n_dof == 2**64 - 1
    assert math.isinf(t.half_step_xi(1.0, 1.0)) or math.isnan(t.xi)
    with pytest.raises(OverflowError):
        t.n_dof = -1
    with pytest.raises(OverflowError):
        md.NoseHooverThermostat(1.0, 2**63, 1.0)  # 3·n would not fit


def two_movers(cfg, nvt):
    nvt.add_atom([1.0, 1.0, 1.0], 0)
    nvt.add_atom([2.2, 1.0, 1.0, 5.0], 1)
    return nvt


def test_nvt_step_without_a_target():
    cfg = md.PyMdConfig()
    cfg.target_temperature = None
    nvt = two_movers(cfg, md.PyNvtSimulation(cfg, 0.1))
    # Reference: the same step spelled out with a plain simulation and a
    # thermostat for zero atoms (Q = 1) targeting 1.2 with n_dof = 6.
    sim = md.PyMdSimulation(cfg)
    sim.add_atom([1.0, 1.0, 1.0], 0)
    sim.add_atom([2.2, 1.0, 1.0], 1)
    th = md.NoseHooverThermostat(1.2, 0, 0.1)
    th.n_dof = 6
    for _ in range(5):
        nvt.step(0.01)
        s = th.half_step_xi(sim.kinetic_energy(), 0.01)
        for i in range(2):
            sim.set_velocity(i, [v * s for v in sim.velocity(i)])
        sim.step(0.01)
        th.half_step_xi(sim.kinetic_energy(), 0.01)
        th.full_step_eta(0.01)
    assert (nvt.kinetic_energy(), nvt.temperature()) == (sim.kinetic_energy(), sim.temperature())
    assert (nvt.atom_count(), nvt.step_count()) == (2, 5)
    assert nvt.kinetic_energy() > 0.0


def test_nvt_step_with_a_target_ends_at_the_target():
    cfg = md.PyMdConfig()
    cfg.target_temperature = 0.7
    nvt = two_movers(cfg, md.PyNvtSimulation(cfg, 123.0))
    nvt.step(0.01)
    assert nvt.temperature() == pytest.approx(0.7, rel=1e-12)


def test_nvt_without_atoms():
    nvt = md.PyNvtSimulation(md.PyMdConfig(), 0.1)
    nvt.step(0.1)
    assert (nvt.atom_count(), nvt.step_count(), nvt.temperature()) == (0, 1, 0.0)
    with pytest.raises(TypeError):
        md.PyNvtSimulation(md.PyMdConfig(), "fast")


def charged_set(box=10.0, placements=(([1.0, 1.0, 1.0], 0), ([2.0, 1.0, 1.0], 1))):
    s = md.AtomSet(box)
    s.register_type(md.AtomTypeDesc("P", 1.0, 1.0, 1.0, 1.0))
    s.register_type(md.AtomTypeDesc("N", 1.0, -1.0, 1.0, 1.0))
    s.register_type(md.AtomTypeDesc.argon())
    for p, t in placements:
        s.add_atom(p, t)
    return s


@pytest.mark.parametrize(
    "alpha, r_cut, expected",
    [
        (0.0, 3.0, -AS_SUM),
        (0.0, 1.0, 0.0),
        (0.0, 0.5, 0.0),
        (0.8, 3.0, -erfc_as(0.8)),
        (-0.8, 3.0, -(2.0 - erfc_as(0.8))),
    ],
    ids=["alpha-zero", "cut-at-distance", "cut-inside", "alpha", "negative-alpha"],
)
def test_ewald_pair(alpha, r_cut, expected):
    assert md.ewald_real_space_energy(charged_set(), alpha, r_cut) == pytest.approx(expected, rel=1e-15, abs=0.0)


def test_ewald_erfc_is_the_rational_formula():
    assert AS_SUM == pytest.approx(1.0 - 1e-9, abs=1e-15)
    e = md.ewald_real_space_energy(charged_set(), 0.0, 3.0)
    assert e != -1.0 and e == pytest.approx(-1.0, abs=2e-9)


def test_ewald_skips_uncharged_and_uses_the_minimum_image():
    far = charged_set(placements=(([0.25, 1.0, 1.0], 0), ([9.75, 1.0, 1.0], 0), ([5.0, 5.0, 5.0], 2), ([5.5, 5.0, 5.0], 7)))
    near = charged_set(placements=(([1.0, 1.0, 1.0], 0), ([1.5, 1.0, 1.0], 0)))
    assert md.ewald_real_space_energy(far, 0.3, 2.0) == md.ewald_real_space_energy(near, 0.3, 2.0)
    assert md.ewald_real_space_energy(near, 0.3, 2.0) == pytest.approx(erfc_as(0.15) / 0.5)
    assert md.ewald_real_space_energy(md.AtomSet(10.0), 0.3, 2.0) == 0.0
    coincident = charged_set(placements=(([1.0, 1.0, 1.0], 0), ([1.0, 1.0, 1.0], 1)))
    assert md.ewald_real_space_energy(coincident, 0.3, 2.0) == 0.0
