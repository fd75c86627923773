"""lbm value classes: LbmBoundary, PyLbmConfig, PyLbm3dConfig, MrtRelaxation, LbmStats."""

import math

import pytest

import quorvindel

lbm = quorvindel.lbm


def test_every_name_belongs_to_lbm():
    for name in lbm.__all__:
        assert getattr(lbm, name).__module__ == "lbm"


@pytest.mark.parametrize(
    "name, number", [("Fluid", 0), ("NoSlipWall", 1), ("Periodic", 2), ("Inlet", 3), ("Outlet", 4)]
)
def test_boundary_variants(name, number):
    v = getattr(lbm.LbmBoundary, name)
    assert int(v) == number
    assert v == number and v == getattr(lbm.LbmBoundary, name)
    assert v != number + 1
    assert repr(v) == str(v) == f"LbmBoundary.{name}"
    assert getattr(lbm.LbmBoundary, name) is v
    with pytest.raises(TypeError):
        v < v


def test_boundary_and_stats_have_no_constructor():
    with pytest.raises(TypeError, match=r"cannot create 'lbm.LbmBoundary' instances"):
        lbm.LbmBoundary()
    with pytest.raises(TypeError, match=r"cannot create 'lbm.LbmStats' instances"):
        lbm.LbmStats()


def test_class_docs_and_signatures():
    assert lbm.PyLbmConfig.__doc__ == "Configuration for the LBM simulation."
    assert lbm.PyLbmConfig.__text_signature__ == "(width, height, viscosity)"
    assert lbm.PyLbm3dConfig.__text_signature__ == "(nx, ny, nz, viscosity)"
    assert lbm.MrtRelaxation.__text_signature__ == "(viscosity)"
    assert lbm.PyLbmSimulation.__doc__.startswith("A 2-D D2Q9 Lattice-Boltzmann fluid simulation.")
    assert lbm.LbmBoundary.__doc__ == "Boundary condition type for an LBM cell."
    assert lbm.PyLbmConfig.viscosity.__doc__ == "Kinematic viscosity ν. Controls the BGK relaxation rate."


PRESETS = [
    (lbm.PyLbmConfig.channel_flow, dict(width=128, height=32, viscosity=0.01, body_force=[0.0001, 0.0])),
    (lbm.PyLbmConfig.lid_driven_cavity, dict(width=64, height=64, viscosity=0.01, body_force=[0.0, 0.0])),
    (lbm.PyLbm3dConfig.small, dict(nx=8, ny=8, nz=8, viscosity=0.1, body_force=[0.0, 0.0, 0.0])),
]


@pytest.mark.parametrize("preset, fields", PRESETS, ids=["channel_flow", "lid_driven_cavity", "small"])
def test_presets(preset, fields):
    cfg = preset()
    for key, value in fields.items():
        assert getattr(cfg, key) == value
    assert cfg.init_density == 1.0
    assert cfg.init_velocity == [0.0] * len(fields["body_force"])
    assert cfg.omega() == 1.0 / (3.0 * fields["viscosity"] + 0.5)


def test_omega_of_presets():
    assert lbm.PyLbmConfig.lid_driven_cavity().omega() == 1 / 0.53
    assert lbm.PyLbm3dConfig.small().omega() == 1.25


@pytest.mark.parametrize("make", [lambda nu: lbm.PyLbmConfig(4, 5, nu), lambda nu: lbm.PyLbm3dConfig(2, 3, 4, nu)])
@pytest.mark.parametrize("nu", [0.0, -1.0, float("nan"), 1e-9])
def test_constructor_floors_viscosity_setter_does_not(make, nu):
    cfg = make(nu)
    assert cfg.viscosity == 1e-8
    assert cfg.omega() == 1.0 / (3e-8 + 0.5)
    cfg.viscosity = 0.0
    assert cfg.omega() == 2.0
    cfg.viscosity = -1.0 / 6.0
    assert math.isinf(cfg.omega())
    cfg.viscosity = -1.0
    assert cfg.viscosity == -1.0 and cfg.omega() == 1.0 / (-3.0 + 0.5)


def test_scalar_properties_store_values_unchanged():
    cfg = lbm.PyLbmConfig(4, 5, 0.1)
    cfg.width, cfg.height, cfg.init_density = 0, 2**64 - 1, -2.5
    assert (cfg.width, cfg.height, cfg.init_density) == (0, 2**64 - 1, -2.5)
    c3 = lbm.PyLbm3dConfig(1, 2, 3, 0.1)
    c3.nx, c3.ny, c3.nz = 7, 0, 9
    assert (c3.nx, c3.ny, c3.nz) == (7, 0, 9)
    for obj, name in [(cfg, "width"), (cfg, "height"), (c3, "nx"), (c3, "ny"), (c3, "nz")]:
        with pytest.raises(OverflowError):
            setattr(obj, name, -1)
        with pytest.raises(OverflowError):
            setattr(obj, name, 2**64)
    with pytest.raises(OverflowError):
        lbm.PyLbmConfig(-1, 5, 0.1)
    with pytest.raises(OverflowError):
        lbm.PyLbm3dConfig(1, 2, -3, 0.1)


@pytest.mark.parametrize(
    "make, field, n",
    [
        (lambda: lbm.PyLbmConfig(4, 5, 0.1), "body_force", 2),
        (lambda: lbm.PyLbmConfig(4, 5, 0.1), "init_velocity", 2),
        (lambda: lbm.PyLbm3dConfig(2, 3, 4, 0.1), "body_force", 3),
        (lambda: lbm.PyLbm3dConfig(2, 3, 4, 0.1), "init_velocity", 3),
    ],
    ids=["2d-force", "2d-velocity", "3d-force", "3d-velocity"],
)
def test_list_properties(make, field, n):
    cfg = make()
    zeros = [0.0] * n
    setattr(cfg, field, [1e-3] * (n - 1))  # too short: unchanged
    assert getattr(cfg, field) == zeros
    setattr(cfg, field, [])
    assert getattr(cfg, field) == zeros
    values = [1e-3 * (k + 1) for k in range(n)]
    setattr(cfg, field, values + [9.0])
    assert getattr(cfg, field) == values
    setattr(cfg, field, tuple(v * 2 for v in values))
    first, second = getattr(cfg, field), getattr(cfg, field)
    assert first == second and first is not second
    first[0] = 99.0
    assert getattr(cfg, field)[0] == values[0] * 2
    for bad in ("abc", [1.0, "x", 2.0, 3.0], 5):
        with pytest.raises(TypeError, match="argument 'v'"):
            setattr(cfg, field, bad)
    assert getattr(cfg, field) == [v * 2 for v in values]


def test_mrt_rates():
    omega = 1 / 0.53
    expected = [1.0, 1.4, 1.4, 1.0, 1.2, 1.0, 1.2, omega, omega]
    assert lbm.MrtRelaxation(0.01).as_array() == expected
    assert lbm.MrtRelaxation.from_viscosity(0.01).as_array() == expected
    zero = lbm.MrtRelaxation(0.0)
    assert (zero.s7, zero.s8) == (2.0, 2.0)
    zero.s3 = -4.0
    zero.s8 = float("inf")
    assert zero.as_array()[3] == -4.0 and zero.as_array()[8] == float("inf")
    assert [getattr(zero, f"s{k}") for k in range(9)] == zero.as_array()
