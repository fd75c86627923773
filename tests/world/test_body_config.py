import math

import pytest

import quorvindel as qv
from quorvindel import RigidBodyConfig


def test_no_constructor():
    with pytest.raises(TypeError, match=r"cannot create 'quorvindel\.RigidBodyConfig' instances"):
        RigidBodyConfig()


def test_dynamic_and_static_defaults():
    c = RigidBodyConfig.dynamic(1.0, y=10.0)
    c.add_sphere(0.5)
    assert repr(c) == "RigidBodyConfig(mass=1, position=[0.0, 10.0, 0.0], shapes=1, is_static=false)"
    assert (c.mass, c.position, c.friction, c.restitution, c.is_static) == (1.0, (0.0, 10.0, 0.0), 0.5, 0.3, False)

    s = RigidBodyConfig.static_body()
    assert (s.mass, s.is_static, s.shape_count) == (0.0, True, 0)
    assert repr(s).endswith("is_static=true)")


@pytest.mark.parametrize(
    "position, text",
    [
        ((1e-5, 0.5, -0.0), "[1e-5, 0.5, -0.0]"),
        ((1e16, 123.25, float("nan")), "[1e16, 123.25, NaN]"),
        ((float("inf"), -float("inf"), 1e-4), "[inf, -inf, 0.0001]"),
    ],
)
def test_repr_position_forms(position, text):
    assert repr(RigidBodyConfig.static_body(*position)) == (
        f"RigidBodyConfig(mass=0, position={text}, shapes=0, is_static=true)"
    )


@pytest.mark.parametrize("mass, text", [(-3.0, "-3"), (0.5, "0.5"), (1e-7, "0.0000001")])
def test_mass_is_stored_unchecked(mass, text):
    c = RigidBodyConfig.dynamic(mass)
    assert c.mass == mass
    assert repr(c).startswith(f"RigidBodyConfig(mass={text}, ")


@pytest.mark.parametrize(
    "adder, args, message",
    [
        ("add_sphere", (0.0,), "radius must be positive"),
        ("add_sphere", (-1.0,), "radius must be positive"),
        ("add_box", (1.0, 0.0, 1.0), "half-extents must be positive"),
        ("add_box", (1.0, 1.0, -2.0), "half-extents must be positive"),
        ("add_capsule", (0.5, -1.0), "radius and half_height must be positive"),
        ("add_capsule", (0.0, 1.0), "radius and half_height must be positive"),
    ],
)
def test_adders_refuse_sizes_at_or_below_zero(adder, args, message):
    c = RigidBodyConfig.dynamic(1.0)
    c.add_sphere(1.0)
    with pytest.raises(ValueError, match=f"^{message}$"):
        getattr(c, adder)(*args)
    assert c.shape_count == 1


def test_nan_size_passes_the_check():
    c = RigidBodyConfig.dynamic(1.0)
    c.add_sphere(math.nan)
    c.add_box(1.0, math.nan, 1.0)
    c.add_capsule(math.nan, math.nan)
    assert c.shape_count == 3


def test_setters_reach_the_body():
    c = RigidBodyConfig.dynamic(2.0, 1.0, 2.0, 3.0)
    c.add_sphere(0.5)
    c.set_friction(0.9)
    c.set_restitution(0.1)
    c.set_tag("crate")
    c.set_velocity(1.0, 0.0, 0.0)
    c.set_orientation(0.0, 0.0, 0.0, 2.0)
    c.set_can_sleep(False)
    assert (c.friction, c.restitution) == (0.9, 0.1)
    w = qv.PhysicsWorld()
    h = w.add_rigid_body(c)
    assert w.get_tag(h) == "crate"
    assert w.get_velocity(h) == (1.0, 0.0, 0.0)
    # stored unnormalised; the step normalises it when it integrates the body
    assert w.get_orientation(h) == (0.0, 0.0, 0.0, 2.0)
    w.step(0.1)
    assert w.get_orientation(h) == (0.0, 0.0, 0.0, 1.0)
    with pytest.raises(TypeError):
        c.set_tag(5)
    with pytest.raises(TypeError):
        c.set_can_sleep(1)


def test_damping_setters():
    c = RigidBodyConfig.dynamic(1.0)
    c.set_linear_damping(20.0)
    c.set_angular_damping(20.0)
    w = qv.PhysicsWorld()
    h = w.add_rigid_body(c)
    w.set_velocity(h, 1.0, 2.0, 3.0)
    w.set_angular_velocity(h, 1.0, 2.0, 3.0)
    w.step(0.1)  # factor max(0, 1 - 20 * 0.1) = 0
    assert w.get_velocity(h) == (0.0, 0.0, 0.0)
    assert w.get_angular_velocity(h) == (0.0, 0.0, 0.0)


def test_world_copies_the_config():
    c = RigidBodyConfig.dynamic(1.0, 0.0, 5.0, 0.0)
    c.add_sphere(0.5)
    c.set_tag("a")
    w = qv.PhysicsWorld()
    first = w.add_rigid_body(c)
    c.set_tag("b")
    c.set_velocity(9.0, 9.0, 9.0)
    c.add_sphere(2.0)
    second = w.add_rigid_body(c)
    assert (w.get_tag(first), w.get_velocity(first)) == ("a", (0.0, 0.0, 0.0))
    assert (w.get_tag(second), w.get_velocity(second)) == ("b", (9.0, 9.0, 9.0))
    assert c.shape_count == 2
