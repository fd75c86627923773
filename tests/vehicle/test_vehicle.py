import math

import pytest

import quorvindel

vehicle = quorvindel.vehicle
PyVehicle = vehicle.PyVehicle

SEDAN_FZ = 1500.0 * 9.81 * 0.25


def run(car, steps, dt=0.01, throttle=0.0, brake=0.0, steer=0.0):
    for _ in range(steps):
        car.step(dt, throttle, brake, steer)


@pytest.fixture
def sedan():
    return PyVehicle.sedan()


@pytest.mark.parametrize(
    "preset, mass, inertia, cog, tire, peak, chassis, wheel, suspension, fl, rr",
    [
        ("sedan", 1500.0, [2000.0, 2500.0, 3000.0], 0.5, (0.32, 0.225), 300.0, (2.6, 1.5), (1.5, 0.32),
         ("MacPherson", 25000.0, 0.07, 0.05), [-0.75, -0.5, 1.3], [0.75, -0.5, -1.2]),
        ("racing_car", 700.0, [800.0, 1000.0, 1200.0], 0.3, (0.3, 0.3), 500.0, (2.8, 1.4), (1.0, 0.3),
         ("DoubleWishbone", 30000.0, 0.08, 0.06), [-0.7, -0.4, 1.6], [0.7, -0.4, -1.6]),
    ],
)
def test_presets(preset, mass, inertia, cog, tire, peak, chassis, wheel, suspension, fl, rr):
    car = getattr(PyVehicle, preset)()
    assert (car.mass, car.inertia, car.cog_height, car.gear_display) == (mass, inertia, cog, 1)
    for name in ("position", "velocity", "orientation", "angular_velocity"):
        assert getattr(car, name) == [0.0, 0.0, 0.0]
    assert car.wheel_position(0) == fl and car.wheel_position(3) == rr
    for i in range(4):
        t, w, s = car.tire(i), car.wheel(i), car.suspension(i)
        assert (t.radius, t.width, t.unloaded_radius) == (tire[0], tire[1], tire[0])
        assert (w.inertia, w.radius, w.omega, w.fz, w.grounded) == (wheel[0], wheel[1], 0.0, 0.0, False)
        assert s.kind == getattr(vehicle.SuspensionKind, suspension[0])
        assert (s.spring_rate, s.max_compression, s.max_droop) == suspension[1:]
    d = car.drivetrain
    assert d.engine_curve.torque == [0.6 * peak, peak, peak, 0.8 * peak]
    assert (d.engine_curve.redline, d.engine_curve.idle) == (7000.0, 800.0)
    assert d.gear_ratios == [3.31, 2.13, 1.55, 1.21, 0.97, 0.79]
    assert (d.final_drive, d.current_gear, d.clutch, d.engine_rpm, d.engine_inertia) == (3.73, 1, 1.0, 1000.0, 0.2)
    assert d.diff_type == vehicle.DiffType.Open
    s = car.steering
    assert (s.wheelbase, s.track_width) == chassis
    assert (s.rack_ratio, s.max_wheel_angle, s.rear_steer_ratio, s.steering_damping, s.input, s.four_ws) == (
        0.15, 0.5, 0.0, 5.0, 0.0, False)
    st = car.stability
    assert st.enabled and (st.tcs.slip_threshold, st.abs.slip_threshold) == (0.2, -0.15)


def test_steered_at_rest_sets_the_front_slip_angles_but_does_not_creep(sedan):
    sedan.step(0.01, 0.0, 0.0, 1.0)
    assert sedan.steering.input == 1.0
    for i in range(4):
        w = sedan.wheel(i)
        assert w.fz == SEDAN_FZ and w.grounded
        assert w.slip_angle == (-0.15 if i < 2 else 0.0)
        assert w.slip_ratio == 0.0 and w.fx == 0.0
    assert sedan.wheel(2).fy == 0.0 and sedan.wheel(3).fy == 0.0
    # Nothing slides at rest, so the steered tires push nothing sideways.
    assert sedan.velocity == [0.0, 0.0, 0.0] and sedan.position == [0.0, 0.0, 0.0]


@pytest.mark.parametrize("steer, stored, front_slip", [(3.0, 1.0, -0.5), (-7.0, -1.0, 0.5), (0.5, 0.5, -0.5)])
def test_steering_input_and_wheel_angle_limits(sedan, steer, stored, front_slip):
    s = sedan.steering
    s.rack_ratio = 10.0
    sedan.steering = s
    sedan.step(0.01, 0.0, 0.0, steer)
    assert sedan.steering.input == stored
    assert sedan.wheel(0).slip_angle == front_slip == sedan.wheel(1).slip_angle


def test_throttle_from_rest_spins_the_rear_wheels_up_first(sedan):
    drive = vehicle.PyDrivetrain.six_speed(300.0).wheel_torque(1.0) * 0.5
    sedan.step(0.01, 1.0, 0.0, 0.0)
    for i in (2, 3):
        assert sedan.wheel(i).omega == 0.0 + ((drive - 0.0 - 0.0) / 1.5) * 0.01
    assert sedan.wheel(0).omega == 0.0 and sedan.velocity == [0.0, 0.0, 0.0]
    # Too slow for the engine: held at idle.
    assert sedan.drivetrain.engine_rpm == 800.0
    # Next step the spinning wheels push, and traction control cuts in.
    sedan.step(0.01, 1.0, 0.0, 0.0)
    assert sedan.wheel(2).slip_ratio == 1.0 and sedan.stability.tcs.active
    assert sedan.wheel(2).fx > 0.0 and sedan.velocity[0] > 0.0


@pytest.mark.parametrize("preset", ["sedan", "racing_car"])
def test_accelerates_under_throttle_then_stops_under_brakes_without_reversing(preset):
    car = getattr(PyVehicle, preset)()
    speeds = []
    for _ in range(300):
        car.step(0.01, 1.0, 0.0, 0.0)
        speeds.append(car.forward_speed())
    assert speeds[99] > 1.0 and speeds[-1] > speeds[99] + 3.0
    assert all(b >= a for a, b in zip(speeds, speeds[1:]))
    assert car.drivetrain.engine_rpm > 800.0 and car.position[0] > 0.0
    assert car.velocity[2] == 0.0

    stopped_at = None
    for k in range(1000):
        before = car.forward_speed()
        car.step(0.01, 0.0, 1.0, 0.0)
        u = car.forward_speed()
        assert 0.0 <= u <= before
        assert all(car.wheel(i).omega >= 0.0 for i in range(4))
        if u == 0.0 and stopped_at is None:
            stopped_at = car.position
    assert stopped_at is not None
    assert car.position == stopped_at and car.velocity == [0.0, 0.0, 0.0]


def test_anti_lock_braking_acts_only_while_braking(sedan):
    run(sedan, 10)  # at rest, wheels still
    assert not sedan.stability.abs.active and sedan.stability.abs.phase == 0
    sedan.velocity = [20.0, 0.0, 0.0]  # wheels still: full brake slip
    sedan.step(0.01, 0.0, 0.0, 0.0)
    assert not sedan.stability.abs.active
    sedan.step(0.01, 0.0, 1.0, 0.0)
    assert sedan.stability.abs.active and sedan.stability.abs.phase == 1


def rolling(car, speed, radius=0.5):
    """Sets the velocity along x and every wheel rolling at exactly that speed."""
    car.velocity = [speed, 0.0, 0.0]
    for i in range(4):
        w = car.wheel(i)
        w.radius = radius
        w.omega = speed / radius
        car.set_wheel(i, w)


@pytest.mark.parametrize("speed", [-10.0, 10.0])
def test_drag_opposes_motion_in_both_directions(sedan, speed):
    rolling(sedan, speed)
    sedan.step(0.1, 0.0, 0.0, 0.0)
    assert sedan.velocity[0] == speed + (abs(speed) * (-0.3 * speed)) / 1500.0 * 0.1
    assert sedan.position[0] == sedan.velocity[0] * 0.1


def test_steering_at_speed_pushes_left(sedan):
    rolling(sedan, 10.0)
    sedan.step(0.01, 0.0, 0.0, 1.0)
    assert sedan.wheel(0).fy < 0.0 and sedan.velocity[2] < 0.0
    run(sedan, 50, steer=1.0)
    assert sedan.velocity[2] < 0.0 and math.isfinite(sedan.velocity[2])


def test_tire_forces_turn_with_the_yaw(sedan):
    sedan.orientation = [0.0, 0.0, math.pi / 2]
    run(sedan, 100, throttle=1.0)
    assert sedan.forward_speed() > 1.0
    assert sedan.velocity[2] > 1.0 and abs(sedan.velocity[0]) < 1e-12
    assert sedan.orientation == [0.0, 0.0, math.pi / 2] and sedan.angular_velocity == [0.0, 0.0, 0.0]


@pytest.mark.parametrize("gear, ratio", [(1, 2.13), (0, 3.31), (10, 1.0)])
def test_gear_display_and_ratio_follow_the_gear_index(sedan, gear, ratio):
    d = sedan.drivetrain
    d.current_gear = gear
    sedan.drivetrain = d
    sedan.gear_display = 9
    sedan.step(0.01, 1.0, 0.0, 0.0)
    assert sedan.gear_display == gear + 1 and sedan.drivetrain.current_gear == gear
    drive = d.wheel_torque(1.0) * 0.5
    assert d.current_ratio() == ratio
    assert sedan.wheel(3).omega == ((drive - 0.0 - 0.0) / 1.5) * 0.01


def test_rear_wheels_spinning_backwards_give_idle_speed(sedan):
    for i in (2, 3):
        w = sedan.wheel(i)
        w.omega = -50.0
        sedan.set_wheel(i, w)
    sedan.step(0.01, 0.0, 0.0, 0.0)
    assert sedan.drivetrain.engine_rpm == 800.0


@pytest.mark.parametrize(
    "velocity, yaw, expected", [([0.0, 0.0, 2.0], math.pi / 2, 2.0), ([3.5, 0.0, 2.0], 0.0, 3.5)]
)
def test_forward_speed(sedan, velocity, yaw, expected):
    sedan.velocity = velocity
    sedan.orientation = [0.0, 0.0, yaw]
    assert sedan.forward_speed() == expected


@pytest.mark.parametrize("value", [float("nan"), float("inf")])
def test_non_finite_inputs_do_not_raise(sedan, value):
    sedan.step(0.01, value, value, value)
    sedan.step(value, 1.0, 0.0, 0.0)


@pytest.mark.parametrize("getter, index", [("tire", 4), ("suspension", 4), ("wheel_position", 4), ("wheel", 9)])
def test_indexed_getters_past_the_end_return_none(sedan, getter, index):
    assert getattr(sedan, getter)(index) is None


def wrong_length(expected, got):
    return pytest.raises(RuntimeError, match=rf"^wrong array length: expected {expected}, got {got}$")


@pytest.mark.parametrize(
    "call, expected, got",
    [
        (lambda c: c.set_tire(4, c.tire(0)), 4, 4),
        (lambda c: c.set_wheel(7, c.wheel(0)), 4, 7),
        (lambda c: c.set_suspension(4, c.suspension(0)), 4, 4),
        (lambda c: c.set_wheel_position(5, [1.0, 2.0]), 4, 5),
        (lambda c: c.set_wheel_position(1, [1.0, 2.0]), 3, 2),
        (lambda c: setattr(c, "inertia", [1.0, 2.0]), 3, 2),
        (lambda c: setattr(c, "position", [1.0, 2.0, 3.0, 4.0]), 3, 4),
        (lambda c: setattr(c, "velocity", []), 3, 0),
        (lambda c: setattr(c, "orientation", [1.0]), 3, 1),
        (lambda c: setattr(c, "angular_velocity", [1.0] * 5), 3, 5),
    ],
)
def test_wrong_array_length_leaves_the_vehicle_unchanged(sedan, call, expected, got):
    with wrong_length(expected, got):
        call(sedan)
    fresh = PyVehicle.sedan()
    assert sedan.wheel_position(1) == fresh.wheel_position(1)
    for name in ("inertia", "position", "velocity", "orientation", "angular_velocity"):
        assert getattr(sedan, name) == getattr(fresh, name)


def test_conversion_errors(sedan):
    with pytest.raises(OverflowError):
        sedan.wheel(-1)
    with pytest.raises(OverflowError):
        sedan.set_wheel_position(-1, [0.0, 0.0, 0.0])
    with pytest.raises(OverflowError):
        sedan.gear_display = -1
    with pytest.raises(TypeError):
        sedan.position = "abc"
    with pytest.raises(TypeError):
        sedan.set_tire(0, sedan.wheel(0))


def test_setters_store_values(sedan):
    sedan.set_wheel_position(2, [1, 2, 3])
    assert sedan.wheel_position(2) == [1.0, 2.0, 3.0]
    sedan.inertia = (1.0, 2.0, 3.0)
    assert sedan.inertia == [1.0, 2.0, 3.0]
    sedan.mass = -5.0
    assert sedan.mass == -5.0
    t = vehicle.PyTireModel.slick_pacejka(0.4)
    sedan.set_tire(1, t)
    assert sedan.tire(1).radius == 0.4 and sedan.tire(0).radius == 0.32


def test_nested_records_are_copies(sedan):
    w = sedan.wheel(0)
    w.omega = 99.0
    assert sedan.wheel(0).omega == 0.0
    sedan.set_wheel(0, w)
    w.omega = 1.0
    assert sedan.wheel(0).omega == 99.0

    s = sedan.steering
    s.rack_ratio = 1.0
    assert sedan.steering.rack_ratio == 0.15
    sedan.steering = s
    assert sedan.steering.rack_ratio == 1.0

    d = sedan.drivetrain
    d.upshift()
    assert sedan.drivetrain.current_gear == 1
    sedan.drivetrain = d
    assert sedan.drivetrain.current_gear == 2

    st = sedan.stability
    st.enabled = False
    assert sedan.stability.enabled
    sedan.suspension(0).spring_rate = 1.0
    assert sedan.suspension(0).spring_rate == 25000.0
    sedan.velocity[0] = 5.0
    assert sedan.velocity == [0.0, 0.0, 0.0]
    sedan.wheel_position(0)[0] = 5.0
    assert sedan.wheel_position(0) == [-0.75, -0.5, 1.3]


def test_disabled_stability_control_is_left_alone(sedan):
    st = sedan.stability
    st.enabled = False
    sedan.stability = st
    run(sedan, 5, throttle=1.0)
    assert not sedan.stability.tcs.active and sedan.stability.tcs.throttle_reduction == 0.0


@pytest.mark.parametrize("speed", [10.0, -10.0])
def test_tires_resist_sideways_sliding_in_both_directions(sedan, speed):
    rolling(sedan, speed)
    sedan.velocity = [speed, 0.0, 1.0]
    sedan.step(0.01, 0.0, 0.0, 0.0)
    assert all(sedan.wheel(i).fy < 0.0 for i in range(4))
    run(sedan, 100)
    assert abs(sedan.velocity[2]) < 1e-3


@pytest.mark.parametrize("speed, sign", [(10.0, -1.0), (-10.0, 1.0)])
def test_steered_front_tires_push_against_their_sliding(sedan, speed, sign):
    # Steering left turns the front wheels; forward they slide right, in
    # reverse left, and the tire force opposes the sliding either way.
    rolling(sedan, speed)
    sedan.step(0.01, 0.0, 0.0, 1.0)
    assert math.copysign(1.0, sedan.wheel(0).fy) == sign and sedan.wheel(0).fy != 0.0
