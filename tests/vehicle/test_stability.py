import pytest

from quorvindel import vehicle

NAN = float("nan")


def test_defaults():
    t, a, e, sc = vehicle.TcsState(), vehicle.AbsState(), vehicle.EscState(), vehicle.PyStabilityControl()
    assert (t.active, t.slip_threshold, t.throttle_reduction) == (False, 0.2, 0.0)
    assert (a.active, a.slip_threshold, a.brake_modulation, a.phase) == (False, -0.15, 1.0, 0)
    assert (e.active, e.yaw_error_threshold, e.brake_torque, e.yaw_error) == (False, 0.1, 0.0, 0.0)
    assert sc.enabled is True and sc.abs.phase == 0


@pytest.mark.parametrize(
    "threshold, slips, scale, active",
    [
        (0.2, [0.3], 1.0 - (0.3 - 0.2) / 0.2, True),  # a hair above 0.5 in double precision
        (0.2, [0.2], 1.0, False),
        (0.2, [0.5, 0.0, 0.0, 0.0], 0.0, True),
        (0.2, [-0.9, 0.1], 1.0, False),
        (0.2, [], 1.0, False),
        (0.2, [NAN, 0.3], 1.0 - (0.3 - 0.2) / 0.2, True),
        (0.0, [0.01], 0.0, True),  # infinite quotient, capped at 1
        (-0.1, [0.0], 1.0 - (0.0 + 0.1) / -0.1, True),  # negative threshold: scale above 1
        (NAN, [5.0], 1.0, False),
    ],
)
def test_tcs_table(threshold, slips, scale, active):
    t = vehicle.TcsState()
    t.slip_threshold = threshold
    assert t.update(slips) == scale
    assert t.active is active
    assert t.throttle_reduction == 1.0 - scale


def test_abs_phase_cycle():
    a = vehicle.AbsState()
    results = []
    for _ in range(5):
        results.append((a.update([-0.5]), a.phase, a.active))
    assert results == [(1.0, 1, True), (0.5, 2, True), (1.0, 0, True), (1.0, 1, True), (0.5, 2, True)]
    assert a.update([-0.1]) == 1.0
    assert (a.phase, a.active, a.brake_modulation) == (0, False, 1.0)


@pytest.mark.parametrize("phase, new_phase", [(5, 0), (255, 0), (4, 2), (2, 0)])
def test_abs_phase_outside_the_cycle(phase, new_phase):
    a = vehicle.AbsState()
    a.phase = phase
    a.update([-1.0])
    assert a.phase == new_phase
    assert a.brake_modulation == (0.5 if new_phase == 2 else 1.0)


@pytest.mark.parametrize("bad", [-1, 256])
def test_abs_phase_range(bad):
    a = vehicle.AbsState()
    with pytest.raises(OverflowError):
        a.phase = bad
    assert a.phase == 0


@pytest.mark.parametrize(
    "desired, actual, error, active, torque",
    [
        (0.5, 0.2, 0.5 - 0.2, True, abs(0.5 - 0.2) * 500.0),
        (0.0, 0.25, -0.25, True, 125.0),
        (0.1, 0.0, 0.1, False, 0.0),
        (NAN, 0.0, NAN, False, 0.0),
    ],
)
def test_esc_table(desired, actual, error, active, torque):
    e = vehicle.EscState()
    assert e.update(desired, actual) is None
    assert e.yaw_error == error or error != error
    assert (e.active, e.brake_torque) == (active, torque)


def test_combined_update():
    sc = vehicle.PyStabilityControl()
    assert sc.update([0.5, 0.0, 0.0, 0.0], 0.0, 0.0) == (0.0, 1.0)
    assert sc.tcs.active and sc.tcs.throttle_reduction == 1.0 and sc.abs.phase == 0
    assert sc.update([-1.0] * 4, 0.5, 0.0) == (1.0, 1.0)
    assert sc.abs.phase == 1 and sc.esc.brake_torque == 250.0 and not sc.tcs.active
    assert sc.update([-1.0] * 4, 0.0, 0.0) == (1.0, 0.5)
    # empty slips: TCS and ABS reset, ESC still runs
    assert sc.update([], 1.0, 0.0) == (1.0, 1.0)
    assert (sc.abs.phase, sc.abs.active, sc.esc.active) == (0, False, True)


def test_disabled_system_changes_nothing():
    sc = vehicle.PyStabilityControl()
    sc.update([0.3, -0.5], 1.0, 0.0)
    before = [(s.active, s.throttle_reduction) for s in [sc.tcs]] + [
        (sc.abs.active, sc.abs.phase, sc.abs.brake_modulation),
        (sc.esc.active, sc.esc.brake_torque, sc.esc.yaw_error),
    ]
    sc.enabled = False
    assert sc.update([5.0, -5.0], 0.0, 3.0) == (1.0, 1.0)
    after = [(s.active, s.throttle_reduction) for s in [sc.tcs]] + [
        (sc.abs.active, sc.abs.phase, sc.abs.brake_modulation),
        (sc.esc.active, sc.esc.brake_torque, sc.esc.yaw_error),
    ]
    assert after == before


def test_nested_states_are_copies():
    sc = vehicle.PyStabilityControl()
    tcs = sc.tcs
    tcs.slip_threshold = 0.5
    assert sc.tcs.slip_threshold == 0.2
    sc.tcs = tcs
    tcs.slip_threshold = 0.9
    assert sc.tcs.slip_threshold == 0.5
    with pytest.raises(TypeError):
        sc.abs = vehicle.TcsState()
    with pytest.raises(TypeError):
        sc.update("abc", 0.0, 0.0)
