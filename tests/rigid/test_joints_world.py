import pytest

import quorvindel

rigid = quorvindel.rigid


def test_joint_constructor_and_factories():
    j = rigid.PyJoint(5, 1, 2, [1, 2, 3])
    assert (j.handle, j.joint_type, j.body_a, j.body_b) == (5, rigid.PyJointType.BallSocket, 1, 2)
    assert (j.anchor_a, j.anchor_b, j.axis) == ([1.0, 2.0, 3.0], [1.0, 2.0, 3.0], [0.0, 1.0, 0.0])
    assert (j.target_distance, j.stiffness, j.enabled) == (0.0, 0.8, True)
    h = rigid.PyJoint.hinge(0, 3, 3, [0, 0, 0], [2, 0, 0])
    assert (h.joint_type, h.axis, h.anchor_a, h.stiffness, h.enabled) == (
        rigid.PyJointType.Hinge, [2.0, 0.0, 0.0], [0.0, 0.0, 0.0], 0.8, True)
    d = rigid.PyJoint.distance(0, 1, 9, [1, 0, 0], [0, 1, 0], 2.5)
    assert (d.joint_type, d.anchor_a, d.anchor_b, d.axis, d.target_distance) == (
        rigid.PyJointType.Distance, [1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 1.0, 0.0], 2.5)


def test_joint_setters_store_unchecked_values():
    j = rigid.PyJoint(0, 1, 2, [0, 0, 0])
    for v in (5.0, -1.0):
        j.stiffness = v
        assert j.stiffness == v
    j.axis = [3, 0, 0]
    j.enabled = False
    assert (j.axis, j.enabled) == ([3.0, 0.0, 0.0], False)
    with pytest.raises(ValueError):
        j.anchor_a = [0, 0]
    with pytest.raises(OverflowError):
        rigid.PyJoint(0, -1, 2, [0, 0, 0])
    with pytest.raises(TypeError):
        rigid.PyJoint(0, 1, 2)


def test_joint_set_handles_and_removal():
    s = rigid.PyJointSet()
    assert (s.len(), s.is_empty()) == (0, True)
    j = rigid.PyJoint(7, 1, 2, [0, 0, 0])
    assert [s.add(j), s.add(j)] == [0, 1]
    assert j.handle == 7
    assert [x.handle for x in s.all_joints()] == [0, 1]
    assert s.remove(5) is False and s.len() == 2
    assert s.remove(0) is True
    assert s.add(rigid.PyJoint(7, 1, 1, [0, 0, 0])) == 2
    assert [x.handle for x in s.all_joints()] == [1, 2]
    assert (s.len(), s.is_empty(), repr(s)) == (2, False, "PyJointSet(len=2)")
    assert s.get(0) is None
    with pytest.raises(TypeError, match="joint"):
        s.add(rigid.PyRigidBody())
    with pytest.raises(TypeError):
        len(s)
    with pytest.raises(TypeError):
        iter(s)


def test_joint_set_copies_in_and_out():
    s = rigid.PyJointSet()
    h = s.add(rigid.PyJoint(0, 1, 2, [0, 0, 0]))
    got = s.get(h)
    got.enabled = False
    assert s.get(h).enabled is True
    assert s.add(got) == 1
    assert [x.enabled for x in s.all_joints()] == [True, False]


def test_pipeline_config_defaults_and_setters():
    c = rigid.PyPipelineConfig()
    assert (c.gravity, c.max_substeps, c.sleep_enabled) == ([0.0, -9.81, 0.0], 1, True)
    assert (c.linear_sleep_threshold, c.angular_sleep_threshold, c.baumgarte_factor) == (0.01, 0.01, 0.2)
    c.max_substeps = 2**32 - 1
    c.baumgarte_factor = -3.0
    assert (c.max_substeps, c.baumgarte_factor) == (2**32 - 1, -3.0)
    with pytest.raises(OverflowError):
        c.max_substeps = -1
    with pytest.raises(OverflowError):
        c.max_substeps = 2**32
    with pytest.raises(TypeError):
        rigid.PyPipelineConfig(None)
    assert rigid.PyPipelineConfig([0, -10, 0]).gravity == [0.0, -10.0, 0.0]


def test_world_hands_out_copies():
    w = rigid.PyWorld([0, -10, 0])
    assert (w.body_count(), w.joint_count(), w.elapsed_time(), w.time, w.get_contacts()) == (0, 0, 0.0, 0.0, [])
    bodies = w.bodies
    bodies.add(rigid.PyRigidBody())
    joints = w.joints
    joints.add(rigid.PyJoint(0, 0, 0, [0, 0, 0]))
    config = w.config
    config.gravity = [1, 2, 3]
    assert (w.body_count(), w.joint_count(), w.bodies.len(), w.joints.len()) == (0, 0, 0, 0)
    assert w.config.gravity == [0.0, -10.0, 0.0]
    assert w.config.max_substeps == 1
    with pytest.raises(TypeError):
        rigid.PyWorld(None)
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        rigid.PyWorld([0, 1])


@pytest.mark.parametrize("substeps, count", [(0, 1), (1, 1), (4, 4)])
def test_step_counts_substeps_and_advances_time(substeps, count):
    w = rigid.PyWorld()
    p = rigid.PyPhysicsPipeline()
    assert p.step(w, 0.1, substeps) is None
    h = 0.1 / max(substeps, 1)
    t = 0.0
    for _ in range(count):
        t += h
    assert w.time == w.elapsed_time() == t
    assert p.step_count == p.total_steps() == count
    assert repr(p) == f"PyPhysicsPipeline(steps={count})"
    assert (w.body_count(), w.joint_count()) == (0, 0)


def test_step_accumulates_over_calls_and_pipelines():
    w = rigid.PyWorld()
    p, q = rigid.PyPhysicsPipeline(), rigid.PyPhysicsPipeline()
    p.step(w, 0.1, 4)
    p.step(w, 0.5, 0)
    q.step(w, -0.25, 2)
    assert (p.total_steps(), q.total_steps()) == (5, 2)
    assert w.time == pytest.approx(0.35)
    assert repr(w) == "PyWorld(bodies=0, joints=0, time=0.350)"


def test_step_argument_errors_leave_everything_unchanged():
    w = rigid.PyWorld()
    p = rigid.PyPhysicsPipeline()
    with pytest.raises(OverflowError):
        p.step(w, 0.1, -1)
    with pytest.raises(OverflowError):
        p.step(w, 0.1, 2**32)
    with pytest.raises(TypeError, match="world"):
        p.step(rigid.PyPipelineConfig(), 0.1, 1)
    with pytest.raises(TypeError):
        p.step(w, "0.1", -1)
    assert (w.time, p.total_steps()) == (0.0, 0)
