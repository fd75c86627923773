import math

import pytest

from quorvindel import materials as m

E, NU = 2e11, 0.3


@pytest.fixture
def steel():
    return m.PyElasticMaterial(E, NU, 7850.0)


def test_elastic_moduli(steel):
    assert steel.bulk_modulus() == pytest.approx(E / 1.2, rel=1e-15)
    assert steel.shear_modulus() == E / 2.6
    steel.poisson_ratio = 0.7  # stored unchecked
    assert steel.bulk_modulus() < 0
    steel.poisson_ratio = 0.5
    assert steel.bulk_modulus() == math.inf


@pytest.mark.parametrize(
    "strain, expected",
    [
        ([], [0.0, 0.0, 0.0]),
        ([0.001], [E / (1 - NU * NU) * 0.001, E / (1 - NU * NU) * NU * 0.001, 0.0]),
        ([0.001, 0, 0, 5], [E / (1 - NU * NU) * 0.001, E / (1 - NU * NU) * NU * 0.001, 0.0]),
        ([0.0, 0.0, 0.002], [0.0, 0.0, (1 - NU) * (E / (1 - NU * NU)) * 0.5 * 0.002]),
    ],
    ids=["empty", "one", "extra-ignored", "shear"],
)
def test_plane_stress(steel, strain, expected):
    assert steel.stress_from_strain(strain) == pytest.approx(expected, rel=1e-15)


def test_strain_energy_density(steel):
    assert steel.strain_energy_density([]) == 0.0
    eps = [1e-3, -2e-4, 5e-4]
    s = steel.stress_from_strain(eps)
    assert steel.strain_energy_density(eps) == 0.5 * (s[0] * eps[0] + s[1] * eps[1] + s[2] * eps[2])
    with pytest.raises(TypeError):
        steel.stress_from_strain("abc")


def test_plastic_and_hyperelastic():
    p = m.PyPlasticMaterial(2.5e8, 1e9, 2e11)
    assert p.yield_function(2.5e8, 0.0) == 0.0
    assert p.current_yield_stress(0.0) == 2.5e8
    assert p.current_yield_stress(0.01) == 2.5e8 + 1e7
    h = m.PyHyperelasticMaterial(0.3, 0.2, 100.0)
    assert h.initial_shear_modulus() == 1.0
    assert h.strain_energy_neo_hookean(3.0, 1.0) == 0.0
    assert h.strain_energy_mooney_rivlin(3.0, 3.0, 1.0) == 0.0
    assert h.strain_energy_neo_hookean(i1_bar=4.0, j=1.1) == pytest.approx(0.3 + 50.0 * 0.01)
    assert h.strain_energy_mooney_rivlin(4.0, 5.0, 1.0) == pytest.approx(0.3 + 0.4)


def test_viscoelastic_prony_series():
    v = m.PyViscoelasticMaterial(10.0, [1.0, 2.0, 3.0], [1.0])
    assert v.glassy_modulus() == 16.0
    assert v.relaxation_modulus(0.0) == 11.0
    assert v.relaxation_modulus(1.0) == math.exp(-1.0) + 10.0
    v.prony_moduli = (4.0,)
    assert v.prony_moduli == [4.0]
    got = v.prony_times
    got.append(9.0)
    assert v.prony_times == [1.0]  # getters return copies
    empty = m.PyViscoelasticMaterial(7.0, [], [])
    assert empty.glassy_modulus() == 7.0 and empty.relaxation_modulus(3.0) == 7.0
    assert math.isnan(m.PyViscoelasticMaterial(0.0, [1.0], [0.0]).relaxation_modulus(0.0))
    with pytest.raises(TypeError):
        m.PyViscoelasticMaterial(1.0, "12", [])


def test_creep_damage_fatigue():
    c = m.PyCreepMaterial(1e-20, 4.0, 1e4)
    assert c.reference_creep_rate(1e6) == c.creep_rate(1e6, 293.0)

    d = m.PyDamageMaterial(10.0, -5.0, 100.0)
    assert [d.damage_variable(y) for y in (-1.0, 0.0, 5.0, 10.0)] == [0.0, 0.0, 0.0, 0.0]
    assert d.damage_variable(20.0) == 10.0 / 25.0
    assert d.effective_modulus(0.0) == 100.0
    full = m.PyDamageMaterial(0.0, 0.0, 100.0)
    assert full.damage_variable(3.0) == 1.0 and full.effective_modulus(3.0) == 0.0
    assert math.isnan(d.damage_variable(math.nan))

    f = m.PyFatigueMaterial(1e9, 0.1, 0.0)
    assert f.cycles_to_failure(1e8) == pytest.approx(1e10)
    assert f.miner_damage(1.0, 1e8) == pytest.approx(1e-10)
    f.basquin_exponent = -0.1
    assert f.cycles_to_failure(1e8) == pytest.approx(1e-10)
    assert f.miner_damage(1.0, 1e8) == pytest.approx(1e10)
    f.endurance_limit = 1e8
    assert f.cycles_to_failure(1e8) == math.inf and f.miner_damage(5.0, 1e8) == 0.0


def test_thermal_and_acoustic():
    t = m.PyThermalMaterial(50.0, 500.0, 8000.0)
    assert t.heat_flux(2.0) == 100.0
    assert t.thermal_diffusivity() == 50.0 / (8000.0 * 500.0)
    water = m.PyAcousticMaterial(2.2e9, 1000.0)
    assert water.speed_of_sound() == math.sqrt(2.2e6)
    assert water.reflection_coefficient(water) == 0.0
    assert water.reflection_coefficient(m.PyAcousticMaterial(1.6e11, 7850.0)) > 0
    with pytest.raises(TypeError):
        water.reflection_coefficient(m.PyThermalMaterial(1.0, 1.0, 1.0))


def test_composite_rules():
    c = m.PyCompositeMaterial(1.0, 10.0, 0.3)
    other = m.PyCompositeMaterial(5.0, 6.0, 0.9)
    for obj in (c, other):
        assert obj.voigt_modulus(1.0, 3.0, 7.0) == 3.0 and obj.voigt_modulus(0.0, 3.0, 7.0) == 7.0
        assert obj.reuss_modulus(1.0, 3.0, 7.0) == 3.0 and obj.reuss_modulus(0.0, 3.0, 7.0) == 7.0
    assert c.reuss_modulus(0.5, 1.0, -1.0) == 0.0
    voigt = 0.3 * 1.0 + 0.7 * 10.0
    reuss = 1.0 / (0.7 / 10.0 + 0.3 / 1.0)
    assert c.hill_modulus() == pytest.approx(0.5 * (voigt + reuss))
    for f in (0.0, 0.25, 1.0):
        assert m.PyCompositeMaterial(4.0, 4.0, f).hashin_shtrikman_lower() == 4.0


@pytest.mark.parametrize("f_soft", [0.0, 0.3, 1.0])
def test_hashin_shtrikman_uses_the_softer_phase_fraction(f_soft):
    # Same composite described with the phases in either order gives the same bound,
    # which runs from the stiff modulus (no soft phase) to the soft one (all soft).
    soft_first = m.PyCompositeMaterial(1.0, 10.0, f_soft).hashin_shtrikman_lower()
    soft_second = m.PyCompositeMaterial(10.0, 1.0, 1.0 - f_soft).hashin_shtrikman_lower()
    assert soft_first == pytest.approx(soft_second, rel=1e-14)
    expected = 1.0 + (1.0 - f_soft) / (f_soft / 3.0 + 1.0 / 9.0)
    assert soft_first == pytest.approx(expected, rel=1e-14)
    if f_soft == 0.0:
        assert soft_first == pytest.approx(10.0)
    if f_soft == 1.0:
        assert soft_first == pytest.approx(1.0)
