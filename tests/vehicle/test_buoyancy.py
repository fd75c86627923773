import json
import math

import pytest

import quorvindel

BuoyancyWorld = quorvindel.BuoyancyWorld

BIG = ([-10.0, -10.0, -10.0], [10.0, 10.0, 10.0])
SPHERE_VOLUME = ((1.0 * 4.1887902047863905) * 1.0) * 1.0


def world(surface=100.0, density=1.0, gravity=10.0):
    w = BuoyancyWorld(gravity)
    w.add_fluid(*BIG, density, surface)
    return w


def body(y=0.0, velocity=(0.0, 0.0, 0.0), x=0.0, z=0.0, radius=1.0, body_id=7):
    return (body_id, [x, y, z], radius, 2.0, list(velocity))


def result(w, *bodies):
    return json.loads(w.compute_forces_json(list(bodies)))


def test_fully_submerged_sphere():
    text = world().compute_forces_json([body()])
    force = SPHERE_VOLUME * 1.0 * 10.0
    assert text == f'[[7,{{"force":[0.0,{force!r},0.0],"torque":[0.0,0.0,0.0],"submerged_fraction":1.0}}]]'


@pytest.mark.parametrize("w, bodies", [(BuoyancyWorld(9.81), [body()]), (world(), [])], ids=["no-fluid", "no-body"])
def test_nothing_to_report(w, bodies):
    assert w.compute_forces_json(bodies) == "[]"


@pytest.mark.parametrize(
    "y, fraction",
    [(0.0, 0.5), (-1.0, 1.0), (-5.0, 1.0), (0.5, None), (-0.5, None)],
    ids=["centre-at-surface", "top-at-surface", "deep", "upper-half-out", "lower-half-in"],
)
def test_submerged_fraction(y, fraction):
    [[_, f]] = result(world(surface=0.0), body(y=y))
    if fraction is None:
        h = 0.0 - (y - 1.0)
        fraction = ((3.0 - h) * ((h * math.pi) * h)) / 3.0 / SPHERE_VOLUME
    assert f["submerged_fraction"] == pytest.approx(fraction, rel=1e-15)
    assert f["force"][1] == pytest.approx(SPHERE_VOLUME * fraction * 10.0, rel=1e-15)


def test_bottom_at_the_surface_is_not_in_contact():
    assert result(world(surface=0.0), body(y=1.0)) == []


@pytest.mark.parametrize("x, z", [(10.5, 0.0), (0.0, -10.5)])
def test_centre_outside_the_box_footprint(x, z):
    assert result(world(), body(x=x, z=z, y=-50.0)) == []


def test_only_the_free_surface_decides_depth():
    [[_, f]] = result(world(surface=100.0), body(y=50.0))  # above max.y, below the surface
    assert f["submerged_fraction"] == 1.0


def test_linear_drag():
    [[_, f]] = result(world(), body(velocity=(1.0, 2.0, -4.0)))
    assert f["force"] == [-0.5, SPHERE_VOLUME * 10.0 - 2.0 * 0.5, 2.0]
    w = BuoyancyWorld(10.0)
    w.add_fluid_with_drag(*BIG, 1.0, 100.0, 3.0, 0.7)
    [[_, f]] = result(w, body(velocity=(1.0, 0.0, 0.0)))
    assert f["force"][0] == -3.0 and f["torque"] == [0.0, 0.0, 0.0]


def test_overlapping_fluids_add_up():
    w = world(density=1.0)
    w.add_fluid(*BIG, 2.0, 100.0)
    [[_, f]] = result(w, body(velocity=(1.0, 0.0, 0.0)))
    assert f["force"] == [-1.0, SPHERE_VOLUME * 10.0 + SPHERE_VOLUME * 2.0 * 10.0, 0.0]
    assert f["submerged_fraction"] == 1.0


def test_ids_and_removal():
    w = BuoyancyWorld(10.0)
    assert [w.add_fluid(*BIG, 1.0, 100.0) for _ in range(3)] == [0, 1, 2]
    w.remove_fluid(1)
    assert w.fluid_count() == 2
    w.remove_fluid(1)
    w.remove_fluid(99)
    assert w.fluid_count() == 2
    assert w.add_fluid(*BIG, 1.0, 100.0) == 3
    w.remove_fluid(0)
    w.remove_fluid(2)
    w.remove_fluid(3)
    assert result(w, body()) == []


def test_bodies_keep_their_order_and_ids():
    out = result(world(surface=0.0), body(body_id=3, y=-2.0), body(body_id=4, y=5.0), body(body_id=2**32 - 1, y=0.0))
    assert [entry[0] for entry in out] == [3, 2**32 - 1]


def test_non_numbers():
    # A NaN coordinate passes the footprint test; a NaN radius has no
    # defined depth and the fluid is skipped.
    [[_, f]] = result(world(), body(x=math.nan))
    assert f["submerged_fraction"] == 1.0
    assert result(world(surface=0.0), body(radius=math.nan)) == []


@pytest.mark.parametrize(
    "bodies, exc, message",
    [
        ([[7, [0, 0, 0], 1.0, 1.0, [0, 0, 0]]], TypeError, "'list' object is not an instance of 'tuple'"),
        ([(7, [0, 0, 0], 1.0, 1.0)], ValueError, "expected tuple of length 5, but got tuple of length 4"),
        ([(7, [0, 0], 1.0, 1.0, [0, 0, 0])], ValueError, r"expected a sequence of length 3 \(got 2\)"),
        ([(-1, [0, 0, 0], 1.0, 1.0, [0, 0, 0])], OverflowError, None),
        ([(7, [0, 0, 0], "r", 1.0, [0, 0, 0])], TypeError, None),
    ],
)
def test_body_conversion_errors(bodies, exc, message):
    with pytest.raises(exc, match=message):
        world().compute_forces_json(bodies)


def test_argument_errors():
    w = BuoyancyWorld(10.0)
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 4\)"):
        w.add_fluid([0, 0, 0, 0], [1, 1, 1], 1.0, 0.0)
    with pytest.raises(OverflowError):
        w.remove_fluid(-1)
    with pytest.raises(OverflowError):
        w.remove_fluid(2**32)
    assert w.fluid_count() == 0
