import math

import pytest

from quorvindel import vehicle

PySuspension = vehicle.PySuspension
SuspensionKind = vehicle.SuspensionKind


@pytest.mark.parametrize(
    "preset, kind, values",
    [
        ("macpherson", "MacPherson", (25000.0, 1500.0, 2500.0, 3000.0, 80000.0, 0.02, 0.0, 0.0, 0.07, 0.05)),
        ("double_wishbone", "DoubleWishbone", (30000.0, 2000.0, 3000.0, 5000.0, 100000.0, 0.02, 0.0, 0.0, 0.08, 0.06)),
    ],
)
def test_presets(preset, kind, values):
    s = getattr(PySuspension, preset)()
    assert s.kind is getattr(SuspensionKind, kind)
    fields = ("spring_rate", "damper_compression", "damper_rebound", "arb_stiffness", "bump_stop_rate",
              "bump_stop_clearance", "displacement", "velocity", "max_compression", "max_droop")
    assert tuple(getattr(s, f) for f in fields) == values


def with_state(displacement, velocity):
    s = PySuspension.macpherson()
    s.displacement = displacement
    s.velocity = velocity
    return s


@pytest.mark.parametrize(
    "x, v, expected",
    [
        (0.0, 0.0, 0.0),
        (0.03, -0.5, 2500 * 0.5 - 0.03 * 25000),  # rebound damping
        (0.03, 0.5, (-1500.0) * 0.5 - 0.03 * 25000.0),  # compression damping
        (0.07 - 0.02, 0.0, -(0.07 - 0.02) * 25000.0),  # bump stop threshold: nothing added
        (0.06, 0.0, (-(2500.0) * 0.0 - 0.06 * 25000.0) + (-80000.0) * (0.06 - (0.07 - 0.02))),
        (-0.05, -5.0, ((-2500.0) * -5.0 - -0.05 * 25000.0) + 0.0),
    ],
)
def test_force(x, v, expected):
    assert with_state(x, v).force() == expected


def test_step_limits_and_bump_stop():
    s = PySuspension.macpherson()
    s.step(0.1, 0.01)
    assert s.displacement == 0.07
    assert s.velocity == (0.07 - 0.0) / 0.01
    v = s.velocity
    assert s.force() == ((-1500.0) * v - 0.07 * 25000.0) + (-80000.0) * (0.07 - (0.07 - 0.02))
    assert s.force() == pytest.approx(-13850.0)


def test_step_droop_limit_and_rebound():
    s = PySuspension.macpherson()
    s.step(-1.0, 0.01)
    assert (s.displacement, s.velocity) == (-0.05, -5.0)
    assert s.force() == ((-2500.0) * -5.0 - (-0.05) * 25000.0)


@pytest.mark.parametrize("dt", [0.0, -1.0, 1e-12, float("nan")])
def test_step_tiny_dt_divides_by_floor(dt):
    s = PySuspension.macpherson()
    s.step(0.01, dt)
    assert s.velocity == 0.01 / 1e-9
    s.step(0.01, dt)
    assert s.velocity == 0.0


def test_step_nan_displacement_stays_nan():
    s = PySuspension.macpherson()
    s.step(float("nan"), 0.01)
    assert math.isnan(s.displacement) and math.isnan(s.velocity)


@pytest.mark.parametrize(
    "droop, compression",
    [(-0.1, 0.05), (0.05, -0.1), (float("nan"), 0.07), (0.05, float("nan"))],
)
def test_step_refuses_an_empty_travel_and_changes_nothing(droop, compression):
    s = with_state(0.01, 0.2)
    s.max_droop = droop
    s.max_compression = compression
    with pytest.raises(ValueError, match=r"^invalid suspension travel: need -max_droop <= max_compression"):
        s.step(0.02, 0.01)
    assert (s.displacement, s.velocity) == (0.01, 0.2)


def test_zero_travel_is_allowed():
    s = PySuspension.macpherson()
    s.max_droop = 0.0
    s.max_compression = 0.0
    s.step(0.5, 0.1)
    assert s.displacement == 0.0


def test_kind_and_arb_do_not_change_the_physics():
    a, b = with_state(0.06, 0.3), with_state(0.06, 0.3)
    b.kind = SuspensionKind.SpringDamper
    b.arb_stiffness = 1e9
    assert a.force() == b.force()
    a.step(0.02, 0.1)
    b.step(0.02, 0.1)
    assert (a.displacement, a.velocity) == (b.displacement, b.velocity)
    assert b.kind is SuspensionKind.SpringDamper


def test_kind_accepts_only_variants():
    s = PySuspension.macpherson()
    with pytest.raises(TypeError):
        s.kind = 2
    assert s.kind is SuspensionKind.MacPherson
