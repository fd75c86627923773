import pytest

import quorvindel as qv
from quorvindel import PhysicsWorld, RigidBodyConfig

U32_MAX = 2**32 - 1


@pytest.fixture
def pair_world():
    """A static body at the origin (handle 0) and a sphere at (0, 5, 0) (handle 1)."""
    w = PhysicsWorld()
    assert w.add_static_body(0.0, 0.0, 0.0) == 0
    assert w.add_sphere_body(1.0, 0.0, 5.0, 0.0, 0.5) == 1
    return w


@pytest.mark.parametrize(
    "make, text",
    [
        (PhysicsWorld, "PhysicsWorld(bodies=0, time=0.000, gravity=(0.00, -9.81, 0.00))"),
        (PhysicsWorld.with_earth_gravity, "PhysicsWorld(bodies=0, time=0.000, gravity=(0.00, -9.81, 0.00))"),
        (PhysicsWorld.with_zero_gravity, "PhysicsWorld(bodies=0, time=0.000, gravity=(0.00, 0.00, 0.00))"),
        (lambda: PhysicsWorld(gy=-1.625, gz=-0.0), "PhysicsWorld(bodies=0, time=0.000, gravity=(0.00, -1.62, -0.00))"),
        (lambda: PhysicsWorld.from_config(qv.SimConfig.moon_gravity()),
         "PhysicsWorld(bodies=0, time=0.000, gravity=(0.00, -1.62, 0.00))"),
    ],
    ids=["default", "earth", "zero", "half-even", "from-config"],
)
def test_repr(make, text):
    assert repr(make()) == text


def test_repr_counts_bodies_and_time(pair_world):
    pair_world.step(0.1)
    pair_world.remove_body(0)
    assert repr(pair_world) == "PhysicsWorld(bodies=1, time=0.100, gravity=(0.00, -9.81, 0.00))"


def test_from_config_refuses_other_types():
    with pytest.raises(TypeError):
        PhysicsWorld.from_config((0.0, -9.81, 0.0))


def test_store_queries(pair_world):
    w = pair_world
    assert (w.body_count(), w.active_handles()) == (2, [0, 1])
    assert w.all_positions_flat() == [0.0, 0.0, 0.0, 0.0, 5.0, 0.0]
    assert w.all_velocities_flat() == [0.0] * 6
    assert w.get_orientation(1) == (0.0, 0.0, 0.0, 1.0)
    assert w.get_tag(1) is None
    assert w.time() == 0.0 and w.sleeping_count() == 0 and w.contact_count() == 0


INVALID_QUERIES = [
    ("get_position", None),
    ("get_velocity", None),
    ("get_orientation", None),
    ("get_angular_velocity", None),
    ("get_tag", None),
    ("is_sleeping", False),
    ("remove_body", False),
]

INVALID_COMMANDS = [
    ("set_position", (1.0, 2.0, 3.0)),
    ("set_velocity", (1.0, 2.0, 3.0)),
    ("set_orientation", (0.0, 1.0, 0.0, 0.0)),
    ("set_angular_velocity", (1.0, 2.0, 3.0)),
    ("apply_force", (1.0, 2.0, 3.0)),
    ("apply_force_at", (1.0, 2.0, 3.0, 1.0, 1.0, 1.0)),
    ("apply_impulse", (1.0, 2.0, 3.0)),
    ("apply_torque", (1.0, 2.0, 3.0)),
    ("wake_body", ()),
    ("sleep_body", ()),
]


@pytest.mark.parametrize("handle", [0, 2, U32_MAX], ids=["removed", "past-end", "u32-max"])
def test_invalid_handles(pair_world, handle):
    w = pair_world
    w.remove_body(0)
    before = (w.all_positions_flat(), w.all_velocities_flat(), w.sleeping_count())
    for name, expected in INVALID_QUERIES:
        assert getattr(w, name)(handle) is expected, name
    for name, args in INVALID_COMMANDS:
        assert getattr(w, name)(handle, *args) is None, name
    assert (w.all_positions_flat(), w.all_velocities_flat(), w.sleeping_count()) == before
    assert w.body_count() == 1


@pytest.mark.parametrize("handle", [-1, 2**32], ids=["negative", "too-large"])
def test_handles_outside_u32_raise_overflow(pair_world, handle):
    with pytest.raises(OverflowError):
        pair_world.get_position(handle)
    with pytest.raises(OverflowError):
        pair_world.remove_body(handle)
    with pytest.raises(OverflowError):
        pair_world.step_substeps(0.1, handle)


def test_remove_then_reuse_last_freed_first():
    w = PhysicsWorld()
    assert [w.add_static_body(0, 0, 0) for _ in range(3)] == [0, 1, 2]
    assert w.remove_body(1) and w.remove_body(0)
    assert not w.remove_body(0)
    assert w.active_handles() == [2]
    assert w.add_sphere_body(1, 0, 0, 0, 1) == 0
    assert w.add_box_body(1, 0, 0, 0, 1, 1, 1) == 1
    assert w.add_capsule_body(1, 0, 0, 0, 1, 1) == 3
    # the old handle now addresses the new body
    assert w.get_position(0) == (0.0, 0.0, 0.0)


def test_reset_restarts_handles_and_keeps_config():
    w = PhysicsWorld(0.0, -1.0, 0.0)
    for _ in range(3):
        w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    w.remove_body(2)
    w.step(0.1)
    assert w.contact_count() == 1
    w.reset()
    assert (w.body_count(), w.time(), w.contact_count(), w.get_contacts()) == (0, 0.0, 0, [])
    assert w.gravity() == (0.0, -1.0, 0.0)
    assert w.add_static_body(0, 0, 0) == 0


def test_tag_comes_from_the_config():
    c = RigidBodyConfig.dynamic(1.0)
    c.set_tag("probe")
    w = PhysicsWorld()
    assert w.get_tag(w.add_rigid_body(c)) == "probe"
    assert w.get_tag(w.add_sphere_body(1, 0, 0, 0, 1)) is None


def test_sleep_body_and_wake_by_setter():
    w = PhysicsWorld()
    h = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 0.5)
    w.set_velocity(h, 1.0, 2.0, 3.0)
    w.set_angular_velocity(h, 1.0, 0.0, 0.0)
    w.sleep_body(h)
    assert w.get_velocity(h) == (0.0, 0.0, 0.0) and w.get_angular_velocity(h) == (0.0, 0.0, 0.0)
    assert w.is_sleeping(h) and w.sleeping_count() == 1
    w.step(0.1)
    assert w.get_position(h) == (0.0, 0.0, 0.0)  # asleep: not integrated
    w.set_position(h, 1.0, 1.0, 1.0)
    assert not w.is_sleeping(h)


@pytest.mark.parametrize(
    "q, stored",
    [
        ((0, 0, 0, 0), (0.0, 0.0, 0.0, 1.0)),
        ((0, 0, 0, 2), (0.0, 0.0, 0.0, 1.0)),
        ((1, 1, 1, 1), (0.5, 0.5, 0.5, 0.5)),
    ],
)
def test_set_orientation_normalises_and_wakes(q, stored):
    w = PhysicsWorld()
    h = w.add_static_body(0, 0, 0)
    w.sleep_body(h)
    w.set_orientation(h, *q)
    assert w.get_orientation(h) == stored
    assert not w.is_sleeping(h)


def test_forces_pass_static_bodies_over():
    w = PhysicsWorld.with_zero_gravity()
    h = w.add_static_body(0, 0, 0)
    w.sleep_body(h)
    w.apply_force(h, 1, 0, 0)
    w.apply_force_at(h, 1, 0, 0, 0, 1, 0)
    w.apply_impulse(h, 1, 0, 0)
    w.apply_torque(h, 1, 0, 0)
    assert w.is_sleeping(h)  # not woken
    w.wake_body(h)
    w.step(1.0)
    assert w.get_position(h) == (0.0, 0.0, 0.0)
    assert w.get_velocity(h) == (0.0, 0.0, 0.0)


def test_force_wakes_a_sleeping_body_and_clears_after_the_step():
    w = PhysicsWorld.with_zero_gravity()
    h = w.add_sphere_body(2.0, 0.0, 0.0, 0.0, 0.5)
    w.sleep_body(h)
    w.apply_force(h, 4.0, 0.0, 0.0)
    assert not w.is_sleeping(h)
    w.step(0.5)
    assert w.get_velocity(h) == (1.0, 0.0, 0.0)  # 4 / 2 * 0.5
    w.step(0.5)
    assert w.get_velocity(h) == (1.0, 0.0, 0.0)  # accumulator was cleared


def test_force_at_point_adds_torque():
    # r × F = (1, 0, 0) × (0, 0, 1) = (0, -1, 0); unit sphere of mass 1: I = 0.4
    w = PhysicsWorld.with_zero_gravity()
    h = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    w.apply_force_at(h, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0)
    w.step(0.1)
    assert w.get_angular_velocity(h) == (0.0, -1.0 * (1.0 / (0.4 * 1.0 * 1.0 * 1.0)) * 0.1, 0.0)
    assert w.get_velocity(h) == (0.0, 0.0, 0.1)


@pytest.mark.parametrize(
    "add, inertia",
    [
        (lambda w: w.add_box_body(3.0, 0, 0, 0, 1.0, 1.0, 1.0), 2.0),
        (lambda w: w.add_sphere_body(2.0, 0, 0, 0, 0.5), 0.2),
        (lambda w: w.add_capsule_body(1.0, 0, 0, 0, 0.5, 1.0), 0.4),
        (lambda w: w.add_sphere_body(0.0, 0, 0, 0, 0.5), None),
    ],
    ids=["box", "sphere", "capsule-only", "massless"],
)
def test_scalar_inertia_drives_spin(add, inertia):
    w = PhysicsWorld.with_zero_gravity()
    h = add(w)
    w.apply_torque(h, 1.0, 0.0, 0.0)
    w.step(1.0)
    expected = 0.0 if inertia is None else 1.0 / inertia
    assert w.get_angular_velocity(h) == pytest.approx((expected, 0.0, 0.0), rel=1e-15)


@pytest.mark.parametrize("mass, velocity", [(2.0, (0.0, 0.0, 1.0)), (0.0, (0.0, 0.0, 0.0))])
def test_impulse_changes_velocity_and_wakes(mass, velocity):
    w = PhysicsWorld()
    h = w.add_sphere_body(mass, 0.0, 0.0, 0.0, 1.0)
    w.sleep_body(h)
    w.apply_impulse(h, 0.0, 0.0, 2.0)
    assert w.get_velocity(h) == velocity
    assert not w.is_sleeping(h)


def test_bodies_in_aabb_is_closed_and_skips_empty_slots():
    w = PhysicsWorld()
    w.add_static_body(0.0, 0.0, 0.0)
    w.add_static_body(1.0, 1.0, 1.0)
    w.add_static_body(2.0, 0.0, 0.0)
    w.add_static_body(0.5, 0.5, 0.5)
    w.remove_body(3)
    assert w.bodies_in_aabb(0.0, 0.0, 0.0, 1.0, 1.0, 1.0) == [0, 1]
    assert w.bodies_in_aabb(-10, -10, -10, 10, 10, 10) == [0, 1, 2]
    assert w.bodies_in_aabb(1.0, 1.0, 1.0, 0.0, 0.0, 0.0) == []


@pytest.fixture
def ray_world():
    w = PhysicsWorld()
    w.add_sphere_body(1.0, 0.0, 0.0, 10.0, 1.0)  # 0
    return w


@pytest.mark.parametrize(
    "ray, hit",
    [
        ((0, 0, 0, 0, 0, 5, 100.0), (0, 9.0)),
        ((0, 0, 0, 0, 0, 5, 9.0), None),  # a hit at exactly max_dist is not reported
        ((0, 0, 10, 0, 0, 1, 100.0), (0, 1.0)),  # inside: the exit point
        ((0, 0, 20, 0, 0, 1, 100.0), None),  # sphere behind the origin
        ((0, 0, 0, 0, 0, 0, 100.0), None),  # no direction
        ((0, 5, 0, 0, 0, 1, 100.0), None),  # misses
    ],
    ids=["hit", "at-max", "inside", "behind", "zero-dir", "miss"],
)
def test_raycast(ray_world, ray, hit):
    assert ray_world.raycast(*ray) == hit


def test_raycast_uses_first_sphere_and_lower_handle_on_ties():
    w = PhysicsWorld()
    w.add_box_body(1.0, 0.0, 0.0, 3.0, 5.0, 5.0, 5.0)  # boxes are never hit
    c = RigidBodyConfig.dynamic(1.0, 0.0, 0.0, 10.0)
    c.add_capsule(5.0, 5.0)
    c.add_sphere(1.0)
    w.add_rigid_body(c)  # 1: first sphere after a capsule
    w.add_sphere_body(1.0, 0.0, 0.0, 10.0, 1.0)  # 2: same sphere, same distance
    w.add_sphere_body(1.0, 0.0, 0.0, 5.0, -1.0)  # 3: radius <= 0 never hit
    assert w.raycast(0, 0, 0, 0, 0, 1, 100.0) == (1, 9.0)


def test_contacts_are_copies():
    w = PhysicsWorld.with_zero_gravity()
    w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    w.add_sphere_body(1.0, 1.5, 0.0, 0.0, 1.0)
    w.step(0.1)
    (c,) = w.get_contacts()
    assert repr(c) == "ContactResult(bodies=(0, 1), depth=0.5000, impulse=0.0000)"
    assert c.is_colliding()
    w.step(0.1)
    assert c.depth == 0.5 and w.get_contacts()[0].depth != 0.5
    with pytest.raises(AttributeError):
        c.depth = 1.0
    with pytest.raises(TypeError, match=r"cannot create 'quorvindel\.ContactResult' instances"):
        qv.ContactResult()
