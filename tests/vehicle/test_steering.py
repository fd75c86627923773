import math

import pytest

from quorvindel import vehicle

PySteering = vehicle.PySteering
NAN = float("nan")


def test_defaults():
    s = PySteering(2.6, 1.5)
    assert (s.rack_ratio, s.max_wheel_angle, s.four_ws, s.rear_steer_ratio) == (0.15, 0.5, False, 0.0)
    assert (s.wheelbase, s.track_width, s.steering_damping, s.input) == (2.6, 1.5, 5.0, 0.0)
    with pytest.raises(TypeError):
        PySteering(2.6)


@pytest.mark.parametrize(
    "inp, limit, expected",
    [
        (0.5, 0.5, 0.5 * 0.15),
        (-0.5, 0.5, -(0.5 * 0.15)),
        (10.0, 0.5, 0.5),
        (-10.0, 0.5, -0.5),
        (1.0, 0.0, 0.0),
        (-1.0, 0.0, -0.0),
        (NAN, 0.5, NAN),
        # limits outside the invariant give the comparison chain's value
        (1.0, NAN, 0.15),
        (1.0, -0.5, -0.5),
        (-1.0, -0.5, -0.5),
    ],
)
def test_front_angle(inp, limit, expected):
    s = PySteering(2.6, 1.5)
    s.input = inp
    s.max_wheel_angle = limit
    got = s.front_angle()
    if math.isnan(expected):
        assert math.isnan(got)
    else:
        assert got == expected and math.copysign(1, got) == math.copysign(1, expected)
    assert s.input == inp or math.isnan(inp)


def test_rear_angle_ignores_the_four_ws_flag():
    s = PySteering(2.6, 1.5)
    s.input = 1.0
    assert s.rear_angle() == 0.0
    s.rear_steer_ratio = -0.5
    assert s.four_ws is False
    assert s.rear_angle() == 0.15 * -0.5


def ackermann(d, wheelbase, track):
    r = wheelbase / abs(d)
    h = track * 0.5
    sign = math.copysign(1.0, d)
    inner = math.atan(wheelbase / (r - h)) * sign
    outer = math.atan(wheelbase / (h + r)) * sign
    return (inner, outer) if d > 0 else (outer, inner)


@pytest.mark.parametrize(
    "d, expected",
    [
        (0.2, (math.atan(2.6 / 12.25), math.atan(2.6 / 13.75))),
        (-0.2, (-math.atan(2.6 / 13.75), -math.atan(2.6 / 12.25))),
        (5e-10, (0.0, 0.0)),
        (-5e-10, (0.0, 0.0)),
        (0.0, (0.0, 0.0)),
    ],
)
def test_ackermann_angles_order(d, expected):
    assert vehicle.ackermann_angles(d, 2.6, 1.5) == expected
    assert vehicle.ackermann_angles(steer_angle=d, wheelbase=2.6, track_width=1.5) == expected


def test_ackermann_inner_wheel_reaches_a_right_angle():
    # L / |d| == T / 2: the inner angle is pi/2 with the sign of d
    left, right = vehicle.ackermann_angles(2.0, 1.0, 1.0)
    assert left == math.pi / 2 and 0 < right < left
    left, right = vehicle.ackermann_angles(-2.0, 1.0, 1.0)
    assert right == -math.pi / 2


def test_ackermann_nan_angle():
    assert all(math.isnan(v) for v in vehicle.ackermann_angles(NAN, 2.6, 1.5))


@pytest.mark.parametrize("inp", [0.5, -0.5, 3.0])
def test_ackermann_front_angles_split_the_front_angle(inp):
    s = PySteering(2.6, 1.5)
    s.input = inp
    left, right = s.ackermann_front_angles()
    assert (left, right) == ackermann(s.front_angle(), 2.6, 1.5)
    if inp > 0:
        assert left > right > 0  # left wheel is the inner one in a left turn
    else:
        assert right < left < 0


def test_ackermann_front_angles_with_zero_limit():
    s = PySteering(2.6, 1.5)
    s.max_wheel_angle = 0.0
    s.input = -1.0
    assert s.ackermann_front_angles() == (0.0, 0.0)
