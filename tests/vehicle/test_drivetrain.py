import math

import pytest

from quorvindel import vehicle

EngineCurve = vehicle.EngineCurve
PyDrivetrain = vehicle.PyDrivetrain
DiffType = vehicle.DiffType
NAN = float("nan")


def test_flat_curve():
    c = EngineCurve.flat(300.0, 7000.0)
    assert c.rpm == [0.0, 7000.0 * 0.3, 7000.0 * 0.7, 7000.0]
    assert c.torque == [180.0, 300.0, 300.0, 240.0]
    assert (c.redline, c.idle) == (7000.0, 800.0)


@pytest.mark.parametrize(
    "rpm, expected",
    [
        (0.0, 180.0),
        (-5.0, 180.0),
        (1050.0, 240.0),
        (2100.0, 300.0),
        (6000.0, (240.0 - 300.0) * (1100.0 / 2100.0) + 300.0),
        (7000.0, 240.0),
        (9000.0, 240.0),
        (NAN, 240.0),
    ],
)
def test_torque_at_flat_curve(rpm, expected):
    assert EngineCurve.flat(300.0, 7000.0).torque_at(rpm) == expected


@pytest.mark.parametrize(
    "rpm, torque, x, expected",
    [
        ([], [1.0, 2.0], 100.0, 0.0),  # no breakpoints
        ([3000.0], [200.0], NAN, 200.0),
        ([3000.0], [200.0], 10.0, 200.0),
        ([3000.0], [200.0], 1e9, 200.0),
        ([0.0, 1000.0, 500.0], [1.0, 2.0, 3.0], 1200.0, 3.0),  # not ascending: the last value
        # fewer torque values than breakpoints: only breakpoints with a torque count
        ([0.0, 1000.0, 2000.0, 3000.0], [10.0, 20.0], 2500.0, 20.0),
        ([0.0, 1000.0, 2000.0, 3000.0], [10.0, 20.0], 500.0, 15.0),
        ([0.0, 1000.0], [], 500.0, 0.0),
    ],
)
def test_torque_at_table(rpm, torque, x, expected):
    assert EngineCurve(rpm, torque, 7000.0, 800.0).torque_at(x) == expected


def test_curve_lists_are_copies():
    rpm = [0.0, 1000.0]
    c = EngineCurve(rpm, (1.0, 2.0), 7000.0, 800.0)
    rpm.append(5.0)
    c.rpm.append(9.0)
    assert c.rpm == [0.0, 1000.0]
    c.torque = [4.0, 5.0]
    assert c.torque == [4.0, 5.0]
    with pytest.raises(TypeError):
        c.rpm = "abc"
    with pytest.raises(TypeError):
        EngineCurve("ab", [1.0], 1.0, 1.0)


def test_six_speed_preset():
    d = PyDrivetrain.six_speed(300.0)
    assert d.gear_ratios == [3.31, 2.13, 1.55, 1.21, 0.97, 0.79]
    assert (d.final_drive, d.current_gear, d.clutch, d.engine_rpm, d.engine_inertia) == (3.73, 1, 1.0, 1000.0, 0.2)
    assert d.diff_type is DiffType.Open
    assert d.engine_curve.torque == [180.0, 300.0, 300.0, 240.0]
    assert d.current_ratio() == 2.13


def test_shifting_limits():
    d = PyDrivetrain.six_speed(300.0)
    for _ in range(4):
        d.upshift()
    assert (d.current_gear, d.current_ratio()) == (5, 0.79)
    d.upshift()
    assert d.current_gear == 5
    for _ in range(8):
        d.downshift()
    assert d.current_gear == 0
    assert d.engine_rpm == 1000.0  # shifting leaves the engine speed alone


@pytest.mark.parametrize("gear", [9, 2**64 - 1])
def test_gear_past_the_ratios_is_direct_drive(gear):
    d = PyDrivetrain.six_speed(300.0)
    d.current_gear = gear
    assert d.current_ratio() == 1.0
    d.upshift()
    assert d.current_gear == gear
    d.downshift()
    assert d.current_gear == gear - 1


def test_empty_ratio_list():
    d = PyDrivetrain.six_speed(300.0)
    d.gear_ratios = []
    assert d.current_gear == 1 and d.current_ratio() == 1.0
    d.current_gear = 0
    d.upshift()
    assert d.current_gear == 0


def test_current_gear_rejects_negative_and_huge():
    d = PyDrivetrain.six_speed(300.0)
    with pytest.raises(OverflowError):
        d.current_gear = -1
    with pytest.raises(OverflowError):
        d.current_gear = 2**64
    assert d.current_gear == 1


def test_wheel_torque():
    d = PyDrivetrain.six_speed(300.0)
    t = (300.0 - 180.0) * (1000.0 / 2100.0) + 180.0
    assert d.wheel_torque(1.0) == 1.0 * t * 2.13 * 3.73 * 1.0
    assert d.wheel_torque(0.5) == 0.5 * t * 2.13 * 3.73 * 1.0
    assert d.engine_rpm == 1000.0


@pytest.mark.parametrize(
    "omega, expected",
    [
        (0.0, 800.0),
        (10000.0, 7000.0),
        (-10.0, 800.0),
        (50.0, ((50.0 * (2.13 * 3.73)) * 60.0) / 6.283185307179586),
        (NAN, 800.0),
    ],
)
def test_update_rpm(omega, expected):
    d = PyDrivetrain.six_speed(300.0)
    d.update_rpm(omega)
    assert d.engine_rpm == expected


def test_update_rpm_with_idle_above_redline_gives_redline():
    d = PyDrivetrain.six_speed(300.0)
    c = d.engine_curve
    c.idle = 8000.0
    d.engine_curve = c
    d.update_rpm(0.0)
    assert d.engine_rpm == 7000.0


def test_diff_type_accepts_only_variants():
    d = PyDrivetrain.six_speed(300.0)
    with pytest.raises(TypeError):
        d.diff_type = 1
    assert DiffType.Lsd == 1
    d.diff_type = DiffType.Lsd
    assert d.diff_type is DiffType.Lsd


def test_engine_curve_and_ratios_are_copied():
    d = PyDrivetrain.six_speed(300.0)
    c = EngineCurve.flat(500.0, 8000.0)
    d.engine_curve = c
    c.redline = 1.0
    c.torque = [0.0]
    assert d.engine_curve.redline == 8000.0
    d.engine_curve.redline = 2.0
    assert d.engine_curve.redline == 8000.0
    d.gear_ratios.append(0.5)
    assert len(d.gear_ratios) == 6
    d.gear_ratios = [3.0]
    assert d.current_gear == 1 and d.current_ratio() == 1.0
