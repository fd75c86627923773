import pytest

from quorvindel import vehicle

PyTireThermal = vehicle.PyTireThermal


def test_new_model_defaults_and_equilibrium():
    t = PyTireThermal()
    assert (t.surface_temp, t.bulk_temp, t.carcass_temp, t.ambient_temp) == (25.0, 25.0, 25.0, 25.0)
    assert (t.k_surface_bulk, t.k_bulk_carcass, t.k_carcass_ambient) == (50.0, 20.0, 5.0)
    assert (t.optimal_temp, t.optimal_window) == (90.0, 20.0)
    assert t.grip_scale() == 0.3
    t.update(0.0, 1.0)
    assert (t.surface_temp, t.bulk_temp, t.carcass_temp) == (25.0, 25.0, 25.0)


def test_heat_enters_the_surface_first():
    t = PyTireThermal()
    t.update(1000.0, 0.1)
    assert t.surface_temp == 0.1 * (1000.0 / 390.0) + 25.0
    assert (t.bulk_temp, t.carcass_temp) == (25.0, 25.0)
    ts = t.surface_temp
    t.update(1000.0, 0.1)
    q_sb = (ts - 25.0) * 50.0
    assert t.bulk_temp == 0.1 * (q_sb / 2600.0) + 25.0
    assert t.carcass_temp == 25.0


def test_ambient_acts_through_the_carcass_only():
    t = PyTireThermal()
    t.ambient_temp = 35.0
    t.update(0.0, 1.0)
    assert (t.surface_temp, t.bulk_temp) == (25.0, 25.0)
    assert t.carcass_temp == ((0.0 - (25.0 - 35.0) * 5.0) / 6500.0) * 1.0 + 25.0


def test_steady_state_under_constant_power():
    t = PyTireThermal()
    power = 200.0
    for _ in range(50000):
        t.update(power, 2.0)
    tc = 25.0 + power / 5.0
    tb = tc + power / 20.0
    ts = tb + power / 50.0
    assert t.carcass_temp == pytest.approx(tc, rel=1e-9)
    assert t.bulk_temp == pytest.approx(tb, rel=1e-9)
    assert t.surface_temp == pytest.approx(ts, rel=1e-9)


@pytest.mark.parametrize(
    "surface, window, expected",
    [
        (90.0, 20.0, 1.0),
        (100.0, 20.0, 1.0),
        (80.0, 20.0, 1.0),
        (104.0, 20.0, 1.0 - (14.0 - 10.0) / 20.0),
        (70.0, 20.0, 0.5),
        (110.0, 20.0, 0.5),
        (65.0, 20.0, 0.3),
        (200.0, 20.0, 0.3),
        (90.0, 0.0, 1.0),
        (90.5, 0.0, 0.3),
        (float("nan"), 20.0, 0.3),
    ],
)
def test_grip_scale(surface, window, expected):
    t = PyTireThermal()
    t.surface_temp = surface
    t.optimal_window = window
    assert t.grip_scale() == expected
