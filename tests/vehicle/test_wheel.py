import math

import pytest

from quorvindel import vehicle

PyWheelDynamics = vehicle.PyWheelDynamics


def wheel(inertia=1.0, radius=0.3, omega=0.0, fx=0.0, grounded=True):
    w = PyWheelDynamics(inertia, radius)
    w.omega, w.fx, w.grounded = omega, fx, grounded
    return w


def test_new_wheel():
    w = PyWheelDynamics(inertia=1.5, radius=0.32)
    assert (w.omega, w.inertia, w.radius, w.grounded) == (0.0, 1.5, 0.32, False)
    assert (w.slip_ratio, w.slip_angle, w.camber, w.toe, w.fx, w.fy, w.fz) == (0.0,) * 7


def test_drive_with_and_without_airborne_damping():
    w = PyWheelDynamics(1.5, 0.32)
    w.step_omega(100.0, 0.0, 0.01)
    assert w.omega == (0.01 * -0.1 + 1.0) * (0.0 + ((100.0 - 0.0 - 0.0 * 0.32) / 1.5) * 0.01)
    g = wheel(1.5, 0.32)
    g.step_omega(100.0, 0.0, 0.01)
    assert g.omega == 100.0 / 1.5 * 0.01


@pytest.mark.parametrize("dt", [10.0, 20.0, 100.0])
def test_long_airborne_steps_stop_the_wheel(dt):
    w = wheel(grounded=False, omega=50.0)
    w.step_omega(10.0, 0.0, dt)
    assert w.omega == 0.0


def test_tire_force_balances_the_drive():
    w = wheel(omega=5.0, fx=100.0)
    w.step_omega(30.0, 0.0, 0.1)
    assert w.omega == 5.0


@pytest.mark.parametrize(
    "omega, drive, brake, fx, expected",
    [
        # wheel at rest: the brake holds it instead of spinning it backwards
        (0.0, 0.0, 100.0, 0.0, 0.0),
        (0.0, 30.0, 100.0, 0.0, 0.0),
        # braking a forward spin: the plain torque balance while it stays forward
        (20.0, 0.0, 100.0, 0.0, 20.0 + ((0.0 - 100.0 - 0.0 * 0.3) / 1.0) * 0.1),
        (20.0, 50.0, 100.0, 10.0, 20.0 + ((50.0 - 100.0 - 10.0 * 0.3) / 1.0) * 0.1),
        # ... and stops at zero
        (5.0, 0.0, 100.0, 0.0, 0.0),
        # a backward spin is braked towards zero, not sped up
        (-20.0, 0.0, 100.0, 0.0, -20.0 + ((0.0 + 100.0 - 0.0) / 1.0) * 0.1),
        (-5.0, 0.0, 100.0, 0.0, 0.0),
        # drive beyond the brake torque still accelerates
        (0.0, 300.0, 100.0, 0.0, ((300.0 - 100.0) / 1.0) * 0.1),
    ],
)
def test_brake_opposes_spin_and_stops_at_zero(omega, drive, brake, fx, expected):
    w = wheel(omega=omega, fx=fx)
    w.step_omega(drive, brake, 0.1)
    assert w.omega == expected


def test_nan_torque_propagates():
    w = wheel(omega=1.0)
    w.step_omega(float("nan"), 10.0, 0.1)
    assert math.isnan(w.omega)


def test_peripheral_speed():
    w = PyWheelDynamics(1.5, 0.32)
    w.omega = 10.0
    assert w.peripheral_speed() == 10.0 * 0.32
