import pytest

import quorvindel as qv
from quorvindel import world

CT = world.ConstraintType


def test_class_docstrings():
    assert world.PyConstraint.__doc__ == "A constraint between two rigid bodies."
    assert CT.__doc__ == "Type of constraint between two bodies."
    assert qv.PhysicsWorld.__doc__ == "Self-contained physics simulation world."


@pytest.mark.parametrize(
    "name, number", [("Distance", 0), ("PointToPoint", 1), ("Hinge", 2), ("Slider", 3)]
)
def test_constraint_type_variants(name, number):
    v = getattr(CT, name)
    assert int(v) == number
    assert v == number and not (v != number)
    assert v == getattr(CT, name) and v is getattr(CT, name)
    assert repr(v) == str(v) == f"ConstraintType.{name}"
    assert hash(v) == hash(number)


def test_constraint_type_protocol():
    assert CT.Hinge != CT.Slider and CT.Hinge != 3 and CT.Hinge != "Hinge"
    with pytest.raises(TypeError):
        CT.Distance < CT.Slider
    with pytest.raises(TypeError):
        CT(0)


def test_constraint_factories():
    p2p = world.PyConstraint.point_to_point(7, 0, 1, [1, 2, 3])
    hinge = world.PyConstraint.hinge(handle=1, body_a=2, body_b=2, pivot=(0, 0, 0), axis=[0, 0, 2])
    dist = world.PyConstraint.distance(0, 0, 1, [0, 0, 0], [1, 0, 0], 2.5)
    for c in (p2p, hinge, dist):
        assert isinstance(c, world.PyConstraint)
        assert c.set_enabled(False) is None
    with pytest.raises(TypeError, match=r"cannot create 'world\.PyConstraint' instances"):
        world.PyConstraint()
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        world.PyConstraint.distance(0, 0, 1, [0, 0], [1, 0, 0], 1.0)
    with pytest.raises(OverflowError):
        world.PyConstraint.point_to_point(-1, 0, 1, [0, 0, 0])
    with pytest.raises(OverflowError):
        world.PyConstraint.point_to_point(0, 2**32, 1, [0, 0, 0])
    with pytest.raises(TypeError):
        p2p.set_enabled(1)


def test_rigid_body_inertia():
    b = world.PyRigidBody(3.0, [1, 2, 3])
    box = b.compute_moment_of_inertia_box()
    assert box.diagonal() == [13.0, 10.0, 5.0] and box.trace() == 28.0
    assert box.elements[1::4][:2] == [0.0, 0.0]
    sphere = b.compute_moment_of_inertia_sphere(2.0)
    i = 3.0 * 0.4 * 2.0 * 2.0
    assert sphere.elements == [i, 0.0, 0.0, 0.0, i, 0.0, 0.0, 0.0, i]
    assert i == 4.800000000000001
    assert world.PyRigidBody(-1.0, [1, 1, 1]).compute_moment_of_inertia_sphere(1.0).trace() < 0
    assert world.PyRigidBody(1.0, [1, 1, 1]).compute_moment_of_inertia_sphere(-1.0).diagonal() == [0.4] * 3


def test_rigid_body_properties_are_copies():
    b = world.PyRigidBody(mass=2.0, half_extents=(1, 1, 1))
    h = b.half_extents
    h[0] = 99.0
    assert b.half_extents == [1.0, 1.0, 1.0]
    b.half_extents = [4, 5, 6]
    b.mass = 0.5
    assert (b.mass, b.half_extents) == (0.5, [4.0, 5.0, 6.0])
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        b.half_extents = [1, 2]
    with pytest.raises(TypeError):
        world.PyRigidBody(1.0)


def test_inertia_tensor():
    t = world.InertiaTensor.from_diagonal(1, 2, 3)
    assert t.elements == [1.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 3.0]
    t.elements = list(range(9))
    assert (t.trace(), t.diagonal()) == (12.0, [0.0, 4.0, 8.0])
    with pytest.raises(ValueError, match=r"expected a sequence of length 9 \(got 8\)"):
        t.elements = [0] * 8
    assert t.trace() == 12.0


@pytest.mark.parametrize("name", ["ContactPair", "SimStats", "InertiaTensor"])
def test_records_without_constructor(name):
    with pytest.raises(TypeError, match=rf"cannot create 'world\.{name}' instances"):
        getattr(world, name)()
