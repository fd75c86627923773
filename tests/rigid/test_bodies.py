import math

import pytest

import quorvindel

rigid = quorvindel.rigid
FOUR_THIRDS_PI = 4.1887902047863905


def test_collider_defaults_and_factories():
    c = rigid.PyCollider()
    assert (c.shape, c.half_extents, c.radius, c.friction, c.restitution, c.offset, c.is_sensor) == (
        rigid.PyShapeType.Sphere, [0.5, 0.5, 0.5], 0.5, 0.5, 0.3, [0.0, 0.0, 0.0], False)
    box = rigid.PyCollider.box_collider(1.0, 0.5, 2.0)
    assert (box.shape, box.half_extents, box.radius, box.friction, box.restitution) == (
        rigid.PyShapeType.Box, [1.0, 0.5, 2.0], 0.5, 0.5, 0.3)
    cap = rigid.PyCollider.capsule_collider(1.0, 2.0)
    assert (cap.shape, cap.half_extents, cap.radius) == (rigid.PyShapeType.Capsule, [1.0, 2.0, 0.0], 1.0)


@pytest.mark.parametrize(
    "extents, radius",
    [((1.0, 0.5, 2.0), 0.5), ((math.nan, 3.0, 2.0), 2.0), ((1.0, 2.0, math.nan), 1.0), ((-1.0, 0.0, 1.0), -1.0)],
)
def test_box_radius_is_smallest_extent_passing_over_nan(extents, radius):
    assert rigid.PyCollider.box_collider(*extents).radius == radius


def test_box_radius_of_three_nans_is_nan():
    assert math.isnan(rigid.PyCollider.box_collider(math.nan, math.nan, math.nan).radius)


@pytest.mark.parametrize(
    "make, volume",
    [
        (lambda: rigid.PyCollider(2.0), FOUR_THIRDS_PI * 8.0),
        (lambda: rigid.PyCollider(-1.0), -FOUR_THIRDS_PI),
        (lambda: rigid.PyCollider.box_collider(1.0, 0.5, 2.0), 8.0),
        (lambda: rigid.PyCollider.capsule_collider(1.0, 2.0), FOUR_THIRDS_PI + math.pi * 4.0),
    ],
    ids=["sphere", "negative-sphere", "box", "capsule"],
)
def test_collider_volume(make, volume):
    assert make().volume() == volume


def test_volume_follows_shape_setter_and_stored_fields():
    c = rigid.PyCollider(2.0)
    c.shape = rigid.PyShapeType.Box
    assert c.volume() == 64.0
    c.radius = 10.0  # the setter leaves half_extents alone
    assert c.half_extents == [2.0, 2.0, 2.0] and c.volume() == 64.0
    for tag in (rigid.PyShapeType.ConvexHull, rigid.PyShapeType.TriMesh):
        c.shape = tag
        assert c.volume() == 0.0


def test_body_defaults_and_setters_store_unchecked_values():
    b = rigid.PyRigidBody()
    assert (b.handle, b.mass, b.position, b.velocity, b.orientation, b.angular_velocity) == (
        0, 1.0, [0.0] * 3, [0.0] * 3, [0.0, 0.0, 0.0, 1.0], [0.0] * 3)
    assert (b.is_static, b.is_kinematic, b.can_sleep) == (False, False, True)
    assert (b.friction, b.restitution, b.linear_damping, b.angular_damping, b.tag, b.colliders) == (
        0.5, 0.3, 0.0, 0.0, None, [])
    b.mass = -3.0
    b.orientation = [1, 2, 3, 4]
    b.linear_damping = 7.0
    b.tag = "crate"
    assert (b.mass, b.orientation, b.linear_damping, b.tag) == (-3.0, [1.0, 2.0, 3.0, 4.0], 7.0, "crate")
    b.tag = None
    assert b.tag is None


@pytest.mark.parametrize(
    "attr, value, exc",
    [
        ("position", [1, 2], ValueError),
        ("velocity", [1, 2, 3, 4], ValueError),
        ("orientation", [0, 0, 0], ValueError),
        ("position", "abc", TypeError),
        ("tag", 5, TypeError),
        ("is_static", 1, TypeError),
    ],
)
def test_body_setter_argument_errors(attr, value, exc):
    with pytest.raises(exc):
        setattr(rigid.PyRigidBody(), attr, value)


def test_body_constructor_argument_errors():
    with pytest.raises(TypeError, match="position"):
        rigid.PyRigidBody(position=None)
    with pytest.raises(OverflowError):
        rigid.PyRigidBody(-1)
    with pytest.raises(OverflowError):
        rigid.PyRigidBody(2**32)
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        rigid.PyRigidBody(0, 1.0, [0, 0])
    with pytest.raises(TypeError, match="collider"):
        rigid.PyRigidBody().add_collider(rigid.PyRigidBody())


def test_static_body():
    b = rigid.PyRigidBody.static_body(5, [0, 1, 0])
    assert (b.handle, b.mass, b.position, b.is_static, b.is_kinematic, b.can_sleep) == (
        5, 0.0, [0.0, 1.0, 0.0], True, False, True)
    b.velocity = [10, 0, 0]
    assert b.kinetic_energy() == 0.0 and b.speed() == 10.0


@pytest.mark.parametrize(
    "mass, static, kinematic, energy",
    [(2.0, False, False, 25.0), (2.0, False, True, 25.0), (2.0, True, False, 0.0),
     (0.0, False, False, 0.0), (-2.0, False, False, 0.0)],
)
def test_speed_and_kinetic_energy(mass, static, kinematic, energy):
    b = rigid.PyRigidBody(mass=mass)
    b.velocity = [3, 4, 0]
    b.is_static, b.is_kinematic = static, kinematic
    assert b.speed() == 5.0
    assert b.kinetic_energy() == energy


def test_colliders_are_copied_in_and_out():
    b = rigid.PyRigidBody()
    c = rigid.PyCollider(1.0)
    b.add_collider(c)
    b.add_collider(rigid.PyCollider.box_collider(1, 1, 1))
    c.radius = 9.0
    got = b.colliders
    assert [x.radius for x in got] == [1.0, 1.0]
    assert got[1].shape is rigid.PyShapeType.Box
    got[0].radius = 5.0
    assert b.colliders[0].radius == 1.0
    assert b.colliders is not b.colliders


def test_body_set_handles_count_up_and_are_never_reused():
    s = rigid.PyRigidBodySet()
    assert (s.len(), s.is_empty()) == (0, True)
    b = rigid.PyRigidBody(handle=42)
    assert [s.add(b), s.add(b), s.add(b)] == [0, 1, 2]
    assert b.handle == 42
    assert s.remove(1) is True
    assert s.remove(1) is False
    assert s.get(1) is None
    assert s.add(b) == 3
    assert [x.handle for x in s.all_bodies()] == [0, 2, 3]
    assert (s.len(), s.is_empty(), repr(s)) == (3, False, "PyRigidBodySet(len=3)")
    assert s.remove(2**32 - 1) is False
    with pytest.raises(OverflowError):
        s.get(-1)
    with pytest.raises(TypeError, match="body"):
        s.add(rigid.PyCollider())


def test_body_set_is_not_a_python_sequence():
    s = rigid.PyRigidBodySet()
    s.add(rigid.PyRigidBody())
    with pytest.raises(TypeError):
        len(s)
    with pytest.raises(TypeError):
        iter(s)
    with pytest.raises(TypeError):
        s[0]
    with pytest.raises(TypeError):
        0 in s


def test_body_set_copies_in_and_out():
    s = rigid.PyRigidBodySet()
    b = rigid.PyRigidBody(mass=2.0)
    h = s.add(b)
    b.mass = 99.0
    got = s.get(h)
    got.velocity = [1, 2, 3]
    assert s.get(h).mass == 2.0 and s.get(h).velocity == [0.0, 0.0, 0.0]
    s.all_bodies()[0].mass = 5.0
    assert s.get(h).mass == 2.0


def _impulse_target(**fields):
    s = rigid.PyRigidBodySet()
    b = rigid.PyRigidBody(mass=2.0)
    for k, v in fields.items():
        setattr(b, k, v)
    h = s.add(b)
    s.apply_impulse(h, [2, 0, 0])
    return s.get(h).velocity


@pytest.mark.parametrize(
    "fields, velocity",
    [
        ({}, [1.0, 0.0, 0.0]),
        ({"velocity": [1, 1, 1]}, [2.0, 1.0, 1.0]),
        ({"is_static": True}, [0.0, 0.0, 0.0]),
        ({"is_kinematic": True}, [0.0, 0.0, 0.0]),
        ({"mass": 0.0}, [0.0, 0.0, 0.0]),
        ({"mass": math.nan}, [0.0, 0.0, 0.0]),
    ],
    ids=["dynamic", "adds", "static", "kinematic", "massless", "nan-mass"],
)
def test_apply_impulse(fields, velocity):
    assert _impulse_target(**fields) == velocity


def test_apply_impulse_on_missing_handle_and_static_body_changes_nothing():
    s = rigid.PyRigidBodySet()
    h = s.add(rigid.PyRigidBody.static_body(0, [0, 0, 0]))
    assert s.apply_impulse(h, [1, 1, 1]) is None
    assert s.apply_impulse(77, [1, 1, 1]) is None
    assert s.get(h).velocity == [0.0, 0.0, 0.0]
    with pytest.raises(ValueError):
        s.apply_impulse(h, [1, 1])


@pytest.fixture
def spread_set():
    s = rigid.PyRigidBodySet()
    for p in ([0, 0, 0], [1, 0, 0], [0, 2, 0], [3, 4, 0]):
        s.add(rigid.PyRigidBody(position=p))
    s.add(rigid.PyRigidBody.static_body(0, [0, 0, 1]))
    return s


@pytest.mark.parametrize(
    "center, radius, handles",
    [
        ([0, 0, 0], 0.0, [0]),
        ([0, 0, 0], 1.0, [0, 1, 4]),
        ([0, 0, 0], -1.0, [0, 1, 4]),
        ([0, 0, 0], 5.0, [0, 1, 2, 3, 4]),
        ([3, 4, 0], 0.5, [3]),
        ([0, 0, 0], math.nan, []),
        ([math.nan, 0, 0], 10.0, []),
    ],
)
def test_bodies_in_radius(spread_set, center, radius, handles):
    assert spread_set.bodies_in_radius(center, radius) == handles
