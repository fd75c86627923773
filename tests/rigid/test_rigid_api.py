import math

import pytest

import quorvindel

rigid = quorvindel.rigid


def test_rigid_namesakes_are_distinct_types():
    world = getattr(quorvindel, "world", None)
    if world is not None and hasattr(world, "PyRigidBody"):
        assert world.PyRigidBody is not rigid.PyRigidBody
    constraints = getattr(quorvindel, "constraints", None)
    if constraints is not None and hasattr(constraints, "PyJoint"):
        assert constraints.PyJoint is not rigid.PyJoint


ENUMS = [
    ("PyShapeType", ["Sphere", "Box", "Capsule", "ConvexHull", "TriMesh"]),
    ("PyJointType", ["BallSocket", "Hinge", "Slider", "Fixed", "Distance"]),
    ("WakeReason", ["ExternalForce", "NearbyActivity", "ConstraintViolation", "UserRequest"]),
]


@pytest.mark.parametrize("cls_name, variants", ENUMS, ids=[e[0] for e in ENUMS])
def test_enum_behaviour(cls_name, variants):
    cls = getattr(rigid, cls_name)
    for number, name in enumerate(variants):
        v = getattr(cls, name)
        assert v is getattr(cls, name)
        assert int(v) == number
        assert v == number and v == getattr(cls, name)
        assert v != number + 1
        assert repr(v) == str(v) == f"{cls_name}.{name}"
    first, second = getattr(cls, variants[0]), getattr(cls, variants[1])
    assert first != second
    with pytest.raises(TypeError):
        first < second
    with pytest.raises(TypeError, match=f"cannot create 'rigid.{cls_name}' instances"):
        cls()


def test_enum_values_round_trip_as_shared_objects():
    c = rigid.PyCollider()
    c.shape = rigid.PyShapeType.Capsule
    assert c.shape is rigid.PyShapeType.Capsule
    assert rigid.PyJoint.hinge(0, 1, 2, [0, 0, 0], [1, 0, 0]).joint_type is rigid.PyJointType.Hinge
    assert rigid.WakeReason.NearbyActivity == 1
    assert int(rigid.WakeReason.UserRequest) == 3


@pytest.mark.parametrize("bad", [1, "Box", None])
def test_enum_arguments_refuse_other_values(bad):
    c = rigid.PyCollider()
    with pytest.raises(TypeError):
        c.shape = bad
    with pytest.raises(TypeError, match="reason"):
        rigid.PyWakeEvent(3, 0.0, bad)


def _body():
    b = rigid.PyRigidBody(4, 2.5, [1e-5, -9.81, 1e16])
    return b


REPRS = [
    (lambda: rigid.PyCollider(), "PyCollider(shape=Sphere, radius=0.5)"),
    (lambda: rigid.PyCollider.box_collider(1.0, 0.25, 2.0), "PyCollider(shape=Box, radius=0.25)"),
    (lambda: rigid.PyCollider(float("inf")), "PyCollider(shape=Sphere, radius=inf)"),
    (lambda: rigid.PyRigidBody(), "PyRigidBody(handle=0, mass=1, pos=[0.0, 0.0, 0.0])"),
    (_body, "PyRigidBody(handle=4, mass=2.5, pos=[1e-5, -9.81, 1e16])"),
    (lambda: rigid.PyRigidBody.static_body(5, [0, 1, 0]), "PyRigidBody(handle=5, mass=0, pos=[0.0, 1.0, 0.0])"),
    (lambda: rigid.PyRigidBodySet(), "PyRigidBodySet(len=0)"),
    (lambda: rigid.PyRayResult(3, 1.25, [0, 0, 0], [0, 1, 0]), "PyRayResult(handle=3, distance=1.2500)"),
    (lambda: rigid.PyRayResult(3, float("nan"), [0, 0, 0], [0, 1, 0]), "PyRayResult(handle=3, distance=NaN)"),
    (lambda: rigid.PyContact(1, 2, [0, 0, 0], [0, 1, 0], 0.01, 5.0), "PyContact(a=1, b=2, depth=0.0100)"),
    (lambda: rigid.PyContact(1, 2, [0, 0, 0], [0, 1, 0], -0.00001, 0.0), "PyContact(a=1, b=2, depth=-0.0000)"),
    (lambda: rigid.PyJoint(0, 1, 2, [0, 0, 0]), "PyJoint(handle=0, type=BallSocket, a=1, b=2)"),
    (lambda: rigid.PyJoint.distance(9, 4294967295, 0, [0, 0, 0], [1, 0, 0], 1.0),
     "PyJoint(handle=9, type=Distance, a=4294967295, b=0)"),
    (lambda: rigid.PyJointSet(), "PyJointSet(len=0)"),
    (lambda: rigid.PyWorld(), "PyWorld(bodies=0, joints=0, time=0.000)"),
    (lambda: rigid.PyPipelineConfig(), "PyPipelineConfig(gravity=[0.0, -9.81, 0.0])"),
    (lambda: rigid.PyPipelineConfig([0, -0.0, 1e-4]), "PyPipelineConfig(gravity=[0.0, -0.0, 0.0001])"),
    (lambda: rigid.PyPhysicsPipeline(), "PyPhysicsPipeline(steps=0)"),
    (lambda: rigid.PyWakeEvent(3, 1.23456, rigid.WakeReason.UserRequest),
     "PyWakeEvent(handle=3, time=1.235, reason=UserRequest)"),
    (lambda: rigid.PySleepManager(), "PySleepManager(lin_thresh=0.01, ang_thresh=0.01, enabled=true)"),
    (lambda: rigid.PyIslandStats(7, 3, 0), "PyIslandStats(id=7, bodies=3, joints=0, sleeping=false)"),
    (lambda: rigid.PyBodyFilter(), "PyBodyFilter(mass=[0, inf], static=true, kinematic=true)"),
    (lambda: rigid.PyBodyFilter.dynamic_only(), "PyBodyFilter(mass=[0, inf], static=false, kinematic=false)"),
    (lambda: rigid.PyBatchForce(3, [0, 10, 0]), "PyBatchForce(handle=3, force=[0.0, 10.0, 0.0], impulse=false)"),
    (lambda: rigid.PyBatchForce(3, [0, 10, 0], [1, 1, 1], True),
     "PyBatchForce(handle=3, force=[0.0, 10.0, 0.0], impulse=true)"),
]


@pytest.mark.parametrize("make, text", REPRS, ids=[t.split("(")[0] + str(i) for i, (_, t) in enumerate(REPRS)])
def test_repr(make, text):
    assert repr(make()) == text


def test_records_without_setters_refuse_assignment():
    for obj, attr in [
        (rigid.PyRigidBody(), "handle"),
        (rigid.PyRigidBody(), "colliders"),
        (rigid.PyContact(1, 2, [0, 0, 0], [0, 1, 0], 0.1, 0.0), "depth"),
        (rigid.PyRayResult(1, 1.0, [0, 0, 0], [0, 1, 0]), "distance"),
        (rigid.PyJoint(0, 1, 2, [0, 0, 0]), "joint_type"),
        (rigid.PyWorld(), "time"),
        (rigid.PyPhysicsPipeline(), "step_count"),
        (rigid.PyWakeEvent(1, 0.0, rigid.WakeReason.ExternalForce), "reason"),
        (rigid.PyIslandStats(0, 0, 0), "all_sleeping"),
    ]:
        with pytest.raises(AttributeError):
            setattr(obj, attr, getattr(obj, attr))


def test_result_records_keep_their_values():
    c = rigid.PyContact(1, 2, [0.5, 0, 0], [0, 1, 0], 0.01, 2.5)
    assert (c.body_a, c.body_b, c.contact_point, c.normal, c.depth, c.impulse) == (
        1, 2, [0.5, 0.0, 0.0], [0.0, 1.0, 0.0], 0.01, 2.5)
    h = rigid.PyRayResult(3, 1.25, [1, 2, 3], [0, 0, 1])
    assert (h.handle, h.distance, h.hit_point, h.normal) == (3, 1.25, [1.0, 2.0, 3.0], [0.0, 0.0, 1.0])
    assert math.isnan(rigid.PyRayResult(0, float("nan"), [0, 0, 0], [0, 0, 0]).distance)
