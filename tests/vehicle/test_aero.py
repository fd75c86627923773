import json
import math

import pytest

import quorvindel

AeroCoefficients = quorvindel.AeroCoefficients
WingParams = quorvindel.WingParams
AeroSystem = quorvindel.AeroSystem

IDENTITY = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]


def wing(velocity, normal=(0.0, 1.0, 0.0), center=(0.0, 0.0, 0.0), rotation=IDENTITY, cl0=0.5, cd=0.1):
    return WingParams([0.0, 0.0, 0.0], velocity, center, normal, 2.0, 3.0, AeroCoefficients(cl0, 0.1, cd, 1.2), rotation)


def forces(system):
    return json.loads(system.apply_json())


def test_empty_system():
    s = AeroSystem()
    assert s.entry_count() == 0 and s.apply_json() == "[]"


def test_bluff_body_drag_and_wind():
    s = AeroSystem()
    s.add_drag_body([0.0, 0.0, 0.0], [10.0, 0.0, 0.0], 0.5, 2.0, 1.2, IDENTITY)
    assert s.apply_json() == '[{"force":[-60.0,0.0,0.0],"torque":[0.0,0.0,0.0]}]'
    s.set_wind(10.0, 0.0, 0.0)
    assert s.apply_json() == '[{"force":[0.0,0.0,0.0],"torque":[0.0,0.0,0.0]}]'
    # clear keeps the wind
    s.clear()
    assert s.entry_count() == 0
    s.add_drag_body([5.0, 5.0, 5.0], [10.0, 0.0, 0.0], 0.5, 2.0, 1.2, IDENTITY)
    assert forces(s)[0]["force"] == [0.0, 0.0, 0.0]


def test_wing_lift_up_and_drag_back():
    s = AeroSystem()
    s.add_wing_body(wing([-20.0, 0.0, 0.0]))
    [f] = forces(s)
    q = 20.0 * ((1.2 * 0.5) * 20.0)
    area = 2.0 * 3.0
    assert f["force"] == [-(area * (q * -0.1)), (0.5 * q) * area, 0.0]
    assert f["force"][0] > 0.0 and f["torque"] == [0.0, 0.0, 0.0]


def test_lever_arm_gives_torque():
    s = AeroSystem()
    s.add_wing_body(wing([-20.0, 0.0, 0.0], center=[1.0, 0.0, 0.0], cd=0.0))
    [f] = forces(s)
    lift = f["force"][1]
    assert f["force"] == [0.0, lift, 0.0] and f["torque"] == [0.0, 0.0, lift]


def test_rotation_rows_are_the_body_axes():
    rotated, upright = AeroSystem(), AeroSystem()
    rotated.add_wing_body(wing([-20.0, 0.0, 0.0], normal=[1.0, 0.0, 0.0],
                               rotation=[0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0]))
    upright.add_wing_body(wing([-20.0, 0.0, 0.0]))
    assert rotated.apply_json() == upright.apply_json()


def test_normal_along_the_airflow_gives_drag_only():
    s = AeroSystem()
    s.add_wing_body(wing([0.0, -10.0, 0.0], cd=0.3))
    [f] = forces(s)
    q = 10.0 * ((1.2 * 0.5) * 10.0)
    assert f["force"] == [0.0, 6.0 * (q * -0.3) * -1.0, 0.0]


def test_still_air_gives_nothing():
    s = AeroSystem()
    s.set_wind(1.0, 2.0, 3.0)
    s.add_wing_body(wing([1.0, 2.0, 3.0 + 1e-7], center=[1.0, 1.0, 1.0]))
    assert forces(s) == [{"force": [0.0, 0.0, 0.0], "torque": [0.0, 0.0, 0.0]}]


def test_entries_in_insertion_order_and_repeatable():
    s = AeroSystem()
    s.add_drag_body([0.0, 0.0, 0.0], [10.0, 0.0, 0.0], 0.5, 2.0, 1.2, IDENTITY)
    s.add_wing_body(wing([-20.0, 0.0, 0.0]))
    text = s.apply_json()
    assert s.entry_count() == 2 and s.apply_json() == text
    first, second = json.loads(text)
    assert first["force"][0] == -60.0 and second["force"][1] > 0.0


def test_non_finite_values_are_null():
    s = AeroSystem()
    s.add_drag_body([0.0, 0.0, 0.0], [math.inf, 0.0, 0.0], 0.5, 2.0, 1.2, IDENTITY)
    assert forces(s)[0]["force"][0] is None


def test_value_objects_are_opaque_copies():
    c = AeroCoefficients(0.5, 0.1, 0.1, 1.2)
    assert not hasattr(c, "cl0")
    p = wing([-20.0, 0.0, 0.0])
    assert not hasattr(p, "chord")
    s = AeroSystem()
    s.add_wing_body(p)
    s.add_wing_body(p)
    a, b = forces(s)
    assert a == b


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda s: s.add_drag_body([0, 0], [0, 0, 0], 1, 1, 1, IDENTITY), ValueError,
         r"expected a sequence of length 3 \(got 2\)"),
        (lambda s: s.add_drag_body([0, 0, 0], [0, 0, 0], 1, 1, 1, IDENTITY[:8]), ValueError,
         r"expected a sequence of length 9 \(got 8\)"),
        (lambda s: WingParams([0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 1, 0], 1, 1, (1, 1, 1, 1), IDENTITY), TypeError, None),
        (lambda s: WingParams([0, 0, 0], [0, 0, 0], [0, 0, 0, 0], [0, 1, 0], 1, 1, AeroCoefficients(1, 1, 1, 1),
                              IDENTITY), ValueError, r"expected a sequence of length 3 \(got 4\)"),
        (lambda s: s.add_wing_body(AeroCoefficients(1, 1, 1, 1)), TypeError, None),
        (lambda s: s.set_wind("a", 0, 0), TypeError, None),
    ],
)
def test_conversion_errors_add_nothing(call, exc, message):
    s = AeroSystem()
    with pytest.raises(exc, match=message):
        call(s)
    assert s.entry_count() == 0
