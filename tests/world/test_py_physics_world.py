import pytest

from quorvindel import world


def test_new_world():
    w = world.PyPhysicsWorld()
    assert w.gravity() == w.gravity_vec() == [0.0, -9.81, 0.0]
    assert w.time() == 0.0
    assert (w.body_count(), w.sleeping_count(), w.contact_count(), w.get_contact_count()) == (0, 0, 0, 0)
    assert w.active_handles() == w.all_positions() == w.all_velocities() == []
    assert world.PyPhysicsWorld(1, 2, gz=3).gravity() == [1.0, 2.0, 3.0]


def test_every_handle_is_invalid():
    w = world.PyPhysicsWorld()
    for name in ("get_position", "get_velocity", "get_orientation", "get_angular_velocity", "get_tag"):
        assert getattr(w, name)(0) is None, name
    assert w.is_sleeping(0) is False and w.remove_body(0) is False
    assert w.raycast([0, 0, 0], [1, 0, 0], 100.0) is None
    assert w.bodies_in_aabb([-1, -1, -1, 1, 1, 1]) == []
    assert w.set_position(5, [1, 2, 3]) is None
    assert w.set_velocity(5, (1, 2, 3)) is None
    assert w.set_angular_velocity(5, [1, 2, 3]) is None
    assert w.set_orientation(5, [0, 0, 0, 1]) is None
    assert w.apply_force(5, [0, 1, 0], None) is None
    assert w.apply_force(5, [0, 1, 0], point=[1, 1, 1]) is None
    assert w.apply_impulse(5, [0, 1, 0], None) is None
    assert w.apply_torque(5, [0, 1, 0]) is None
    assert w.sleep_body(5) is None and w.wake_body(5) is None
    assert w.body_count() == 0


def test_stepping_advances_time():
    w = world.PyPhysicsWorld()
    w.step(0.1)
    w.step(0.1)
    assert w.time() == pytest.approx(0.2)
    w.reset()
    w.step_substeps(0.1, 0)
    assert w.time() == 0.1
    w.reset()
    w.step_substeps(0.1, 4)
    t = 0.0
    for _ in range(4):
        t += 0.1 / 4
    assert w.time() == t


def test_reset_keeps_gravity():
    w = world.PyPhysicsWorld()
    w.set_gravity([0, -1.62, 0])
    w.step(0.5)
    w.reset()
    assert w.gravity() == [0.0, -1.62, 0.0] and w.time() == 0.0


@pytest.mark.parametrize(
    "call, expected, got",
    [
        (lambda w: w.set_gravity([0, -1]), 3, 2),
        (lambda w: w.bodies_in_aabb([0, 0, 0, 1, 1]), 6, 5),
        (lambda w: w.set_orientation(0, [0, 0, 1]), 4, 3),
        (lambda w: w.raycast([0, 0, 0], [1, 0, 0, 0], 1.0), 3, 4),
        (lambda w: w.apply_force(0, [0, 1, 0], [1, 1]), 3, 2),
    ],
    ids=["gravity", "aabb", "orientation", "ray-dir", "force-point"],
)
def test_vector_lengths(call, expected, got):
    with pytest.raises(ValueError, match=rf"^expected a sequence of length {expected} \(got {got}\)$"):
        call(world.PyPhysicsWorld())


def test_conversion_errors():
    w = world.PyPhysicsWorld()
    with pytest.raises(TypeError):
        w.apply_force(0, [0, 1, 0])  # point is required, even if None
    with pytest.raises(TypeError):
        w.set_gravity("xyz")
    with pytest.raises(OverflowError):
        w.get_position(-1)
    with pytest.raises(OverflowError):
        w.step_substeps(0.1, -1)
    assert w.gravity() == [0.0, -9.81, 0.0]
