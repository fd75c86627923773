import math

import pytest

from quorvindel import md


CONFIG_DEFAULTS = {
    "box_size": 10.0,
    "lj_epsilon": 1.0,
    "lj_sigma": 1.0,
    "cutoff": 2.5,
    "particle_mass": 1.0,
    "target_temperature": 1.2,
    "thermostat_tau": 0.1,
}


@pytest.mark.parametrize("make", [md.PyMdConfig, md.PyMdConfig.argon_reduced], ids=["init", "argon_reduced"])
def test_config_defaults(make):
    c = make()
    assert {k: getattr(c, k) for k in CONFIG_DEFAULTS} == CONFIG_DEFAULTS


def test_config_setters_store_anything_and_name_the_property():
    c = md.PyMdConfig()
    c.box_size = -3.0
    c.cutoff = math.inf
    c.particle_mass = 0.0
    c.target_temperature = None
    assert (c.box_size, c.cutoff, c.particle_mass, c.target_temperature) == (-3.0, math.inf, 0.0, None)
    c.lj_sigma = math.nan
    assert math.isnan(c.lj_sigma)
    c.target_temperature = 2
    assert c.target_temperature == 2.0
    with pytest.raises(TypeError, match="cutoff"):
        c.cutoff = "2.5"


@pytest.mark.parametrize(
    "position, expected",
    [([1.0, 2.0], [0.0, 0.0, 0.0]), ([1, 2, 3, 4], [1.0, 2.0, 3.0]), ([], [0.0, 0.0, 0.0])],
    ids=["short", "long", "empty"],
)
def test_atom_position_from_any_length(position, expected):
    a = md.PyMdAtom(position, 7)
    assert a.position == expected
    assert a.velocity == a.force == [0.0, 0.0, 0.0]
    assert a.atom_type == 7


def test_atom_setters_and_kinetic_energy():
    a = md.PyMdAtom([1.0, 2.0, 3.0], 0)
    a.velocity = [1.0, 2.0, 2.0, 99.0]
    a.position = [5.0, 6.0]  # fewer than three values: unchanged
    assert a.position == [1.0, 2.0, 3.0] and a.velocity == [1.0, 2.0, 2.0]
    assert a.kinetic_energy(2.0) == 9.0
    v = a.velocity
    v[0] = 100.0
    assert a.velocity[0] == 1.0  # a fresh list
    with pytest.raises(AttributeError):
        a.force = [1.0, 1.0, 1.0]
    with pytest.raises(OverflowError):
        a.atom_type = -1
    with pytest.raises(TypeError):
        md.PyMdAtom("abc", 0)


@pytest.mark.parametrize(
    "preset, values",
    [
        (md.AtomTypeDesc.argon, ("Ar", 1.0, 0.0, 1.0, 1.0)),
        (md.AtomTypeDesc.sodium_ion, ("Na+", 22.99, 1.0, 0.35, 2.35)),
        (md.AtomTypeDesc.chloride_ion, ("Cl-", 35.45, -1.0, 0.71, 4.4)),
    ],
)
def test_atom_type_presets(preset, values):
    d = preset()
    assert (d.name, d.mass, d.charge, d.lj_epsilon, d.lj_sigma) == values


def salt_set():
    s = md.AtomSet(10.0)
    assert s.register_type(md.AtomTypeDesc.sodium_ion()) == 0
    assert s.register_type(md.AtomTypeDesc.chloride_ion()) == 1
    assert s.add_atom([1.0, 1.0, 1.0], 0) == 0
    assert s.add_atom([2.0, 1.0, 1.0, 8.0], 1) == 1
    return s


def test_atom_set_salt_pair():
    s = salt_set()
    assert (s.len(), s.is_empty()) == (2, False)
    assert s.net_charge() == 0.0
    assert (s.mass(0), s.mass(1), s.charge(0), s.charge(1)) == (22.99, 35.45, 1.0, -1.0)
    assert s.temperature() == 0.0 and s.kinetic_energy() == 0.0
    assert s.all_positions() == [1.0, 1.0, 1.0, 2.0, 1.0, 1.0]
    assert s.all_velocities() == [0.0] * 6
    assert s.positions_of_type(1) == [2.0, 1.0, 1.0]
    assert s.positions_of_type(5) == []


def test_atom_set_unregistered_type_and_index_defaults():
    s = salt_set()
    assert s.add_atom([1.0], 7) == 2
    assert s.all_positions()[6:] == [0.0, 0.0, 0.0]
    assert (s.mass(2), s.charge(2)) == (1.0, 0.0)
    assert (s.mass(99), s.charge(99)) == (1.0, 0.0)
    assert s.net_charge() == 0.0


def test_atom_set_copies_registered_types():
    s = md.AtomSet(10.0)
    d = md.AtomTypeDesc("X", 2.0, 0.5, 1.0, 1.0)
    s.register_type(d)
    d.mass = 50.0
    s.add_atom([0.0, 0.0, 0.0], 0)
    assert s.mass(0) == 2.0
    s.box_size = 4.0
    assert s.box_size == 4.0


def test_empty_atom_set():
    s = md.AtomSet(5.0)
    assert (s.len(), s.is_empty(), s.temperature()) == (0, True, 0.0)
    for total in (s.kinetic_energy(), s.net_charge()):
        assert total == 0.0 and math.copysign(1.0, total) == -1.0
    assert s.all_positions() == s.all_velocities() == s.positions_of_type(0) == []
    with pytest.raises(OverflowError):
        s.mass(-1)
