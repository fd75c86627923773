import pytest

from quorvindel import world

PyMaterial = world.PyMaterial
MaterialClass = world.MaterialClass
MaterialProperties = world.MaterialProperties


@pytest.mark.parametrize(
    "factory, name, cls, e, nu, rho, viscosity",
    [
        ("air", "Air (20\u00b0C, 1 atm)", MaterialClass.Viscous, 0.0, 0.0, 1.204, 1.81e-5),
        ("steel", "Steel", MaterialClass.Elastic, 2e11, 0.3, 7850.0, None),
        ("water", "Water (20\u00b0C)", MaterialClass.Viscous, 0.0, 0.0, 998.2, 0.001002),
        ("rubber", "Natural Rubber", MaterialClass.Elastic, 5e7, 0.49, 920.0, None),
        ("concrete", "Concrete", MaterialClass.Elastic, 3e10, 0.2, 2400.0, None),
        ("titanium", "Titanium Ti-6Al-4V", MaterialClass.Elastic, 1.14e11, 0.34, 4430.0, None),
        ("aluminium", "Aluminium 6061", MaterialClass.Elastic, 6.9e10, 0.33, 2700.0, None),
    ],
)
def test_presets(factory, name, cls, e, nu, rho, viscosity):
    mat = getattr(PyMaterial, factory)()
    assert (mat.name, getattr(mat, "class"), mat.young_modulus, mat.poisson_ratio, mat.density) == (
        name, cls, e, nu, rho,
    )
    assert getattr(mat, "class") is cls
    assert mat.viscosity == viscosity
    assert mat.yield_stress is None and mat.hardening_modulus is None


def test_derived_quantities():
    steel = PyMaterial.steel()
    assert steel.shear_modulus() == 2e11 / 2.6
    assert steel.bulk_modulus() == pytest.approx(2e11 / 1.2, rel=1e-15)
    assert steel.lame_lambda() == pytest.approx(6e10 / 0.52, rel=1e-15)
    assert steel.p_wave_speed() == pytest.approx(5856.36, abs=0.01)
    for fluid in (PyMaterial.air(), PyMaterial.water()):
        assert fluid.p_wave_speed() == 0.0
        assert fluid.shear_modulus() == 0.0 and fluid.bulk_modulus() == 0.0 and fluid.lame_lambda() == 0.0
    for rho in (0.0, -1.0, float("nan")):
        steel.density = rho
        assert steel.p_wave_speed() == 0.0


def test_factories_and_setters():
    p = PyMaterial.plastic("Mild", 2e11, 0.5, 7800.0, -1.0, 1e9)
    assert (getattr(p, "class"), p.yield_stress, p.hardening_modulus, p.poisson_ratio) == (
        MaterialClass.Plastic, -1.0, 1e9, 0.5,
    )
    p.yield_stress = None
    assert p.yield_stress is None
    f = PyMaterial.viscous_fluid(name="Oil", density=900.0, viscosity=0.1)
    assert (f.young_modulus, f.poisson_ratio, f.viscosity) == (0.0, 0.0, 0.1)
    setattr(f, "class", MaterialClass.Plastic)
    assert getattr(f, "class") is MaterialClass.Plastic
    with pytest.raises(TypeError):
        setattr(f, "class", 1)
    with pytest.raises(TypeError, match=r"cannot create 'world.PyMaterial' instances"):
        PyMaterial()


def test_material_class_enum():
    assert int(MaterialClass.Viscous) == 2
    assert MaterialClass.Plastic == 1 and MaterialClass.Plastic != 2
    assert repr(MaterialClass.Elastic) == "MaterialClass.Elastic" == str(MaterialClass.Elastic)
    with pytest.raises(TypeError):
        MaterialClass.Elastic < MaterialClass.Plastic
    with pytest.raises(TypeError):
        MaterialClass(0)


@pytest.mark.parametrize("name", ["STEEL", "Steel", "steel"])
def test_lookup_is_case_insensitive(name):
    rec = MaterialProperties.lookup(name)
    assert rec.name == "steel" and rec.yield_strength == 2.5e8


def test_lookup_misses_and_aliases():
    assert MaterialProperties.lookup(" steel") is None
    assert MaterialProperties.lookup("Aluminum").name == "aluminium"
    # full Unicode lower-casing: the Kelvin sign lowers to a plain k
    assert MaterialProperties.lookup("\u212aoncrete") is None
    assert MaterialProperties.lookup("TITANIUM").density == 4430.0
    with pytest.raises(TypeError):
        MaterialProperties.lookup(3)
    with pytest.raises(TypeError, match=r"cannot create 'world.MaterialProperties' instances"):
        MaterialProperties()


def test_query_functions():
    assert world.py_query_material("steel") == [7850.0, 2e11, 0.3, 4e8, 0.0, 2.5e8]
    assert world.py_query_material("unobtainium") == []
    assert world.py_p_wave_speed("steel") == pytest.approx(5856.36, abs=0.01)
    assert world.py_s_wave_speed("steel") == pytest.approx(3130.35, abs=0.01)
    assert world.py_p_wave_speed("rubber") == pytest.approx(394.44, abs=0.01)
    assert world.py_s_wave_speed("rubber") == pytest.approx(55.23, abs=0.01)
    assert world.py_p_wave_speed("water") == 0.0 and world.py_s_wave_speed("nothing") == 0.0


def test_record_wave_speeds():
    water = MaterialProperties.water()
    assert water.p_wave_speed() is None and water.s_wave_speed() is None
    steel = MaterialProperties.steel()
    assert steel.p_wave_speed() == world.py_p_wave_speed("steel")
    steel.youngs_modulus = 0.5
    assert steel.p_wave_speed() is None
    copy = MaterialProperties.steel()
    copy.name = "changed"
    assert MaterialProperties.steel().name == "steel"
