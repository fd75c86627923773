import json
import math

import pytest

from quorvindel import LodSystem, Scheduler


def test_schedule_json_example():
    s = Scheduler(4, 8)
    s.add_island("Normal", 10)
    s.add_island("Sleeping", 1)
    s.add_island("Low", 3)
    assert s.schedule_json(1.0) == (
        '{"frame_dt":1.0,"allocations":[{"island_id":0,"substeps":4,"dt_per_substep":0.25},'
        '{"island_id":2,"substeps":2,"dt_per_substep":0.5}],"skipped_islands":[1]}'
    )
    assert Scheduler(1, 1).schedule_json(0.5) == '{"frame_dt":0.5,"allocations":[],"skipped_islands":[]}'


@pytest.mark.parametrize(
    "substeps, max_substeps, expected",
    [
        (0, 0, {"Low": 1, "Normal": 1, "High": 1, "Critical": 1}),
        (6, 2, {"Low": 3, "Normal": 6, "High": 6, "Critical": 6}),
        (3, 8, {"Low": 1, "Normal": 3, "High": 8, "Critical": 8}),
        (5, 5, {"Low": 2, "Normal": 5, "High": 5, "Critical": 5}),
        (9, 9, {"Low": 4, "Normal": 9, "High": 9, "Critical": 9}),
    ],
)
def test_substeps_by_priority(substeps, max_substeps, expected):
    s = Scheduler(substeps, max_substeps)
    for name in expected:
        s.add_island(name, 1)
    got = {a["island_id"]: a["substeps"] for a in json.loads(s.schedule_json(1.0))["allocations"]}
    assert list(got.values()) == list(expected.values())


def test_non_finite_dt():
    s = Scheduler(2, 4)
    s.add_island("Normal", 1)
    assert json.loads(s.schedule_json(float("nan"))) == {
        "frame_dt": None, "allocations": [{"island_id": 0, "substeps": 2, "dt_per_substep": None}],
        "skipped_islands": [],
    }
    assert json.loads(s.schedule_json(0.0))["allocations"][0]["dt_per_substep"] == 0.0


def test_auto_sleep():
    s = Scheduler(4, 8)
    normal = s.add_island("Normal", 5)
    critical = s.add_island("Critical", 5)
    fast = s.add_island("High", 5)
    s.update_velocity(fast, 0.01)
    for _ in range(59):
        assert s.auto_sleep_step() == []
    assert s.auto_sleep_step() == [normal]
    assert s.auto_sleep_step() == []
    assert s.active_count() == 2
    s.set_priority(normal, "Normal")  # woken, velocity still low: asleep again next step
    assert s.auto_sleep_step() == [normal]
    s.set_priority(normal, "Normal")
    s.update_velocity(normal, 1.0)
    assert s.auto_sleep_step() == []
    s.update_velocity(normal, 0.0)
    assert all(s.auto_sleep_step() == [] for _ in range(59))
    assert s.auto_sleep_step() == [normal]
    s.update_velocity(critical, float("nan"))


def test_ids_and_errors():
    s = Scheduler(2, 2)
    assert [s.add_island("Low", 0), s.add_island("Low", 0)] == [0, 1]
    s.remove_island(0)
    assert s.add_island("High", 2**64 - 1) == 2 and s.island_count() == 2
    message = "Unknown priority 'normal'. Use: Critical, High, Normal, Low, Sleeping"
    with pytest.raises(ValueError, match=message):
        s.add_island("normal", 1)
    with pytest.raises(ValueError, match="Unknown priority 'x'"):
        s.set_priority(99, "x")
    s.set_priority(99, "Low")
    with pytest.raises(OverflowError):
        s.add_island("bad name", -1)  # the count is converted before the name is parsed
    with pytest.raises(OverflowError):
        s.remove_island(2**32)
    assert s.island_count() == 2


@pytest.mark.parametrize(
    "distance, tier",
    [(50.0, "Full"), (50.000001, "Reduced"), (150.0, "Reduced"), (300.0, "Minimal"), (300.5, "Frozen")],
)
def test_lod_tier_boundaries(distance, tier):
    lod = LodSystem([0.0, 0.0, 0.0])
    body = lod.add_body([distance, 0.0, 0.0], 0.0)
    lod.update_json()
    assert lod.tier_for_body(body) == tier


@pytest.mark.parametrize(
    "distance, priority, tier",
    [
        # Priority scales the distance by 1 - 0.3 p with p clamped to [0, 1];
        # unclamped, each of these would land in a nearer (or farther) tier.
        (200.0, 2.5, "Reduced"),     # 0.7 * 200 = 140, not 0.25 * 200 = 50
        (100.0, 5.0, "Reduced"),     # 70, not -50
        (400.0, 3.0, "Minimal"),     # 280, not 40
        (500.0, 1e300, "Frozen"),    # 350; the priority is infinite as a float
        (45.0, -1.0, "Full"),        # 45, not 1.3 * 45 = 58.5
        (280.0, -0.5, "Minimal"),    # 280, not 322
    ],
)
def test_lod_priority_is_clamped_before_scaling(distance, priority, tier):
    lod = LodSystem([0.0, 0.0, 0.0])
    body = lod.add_body([0.0, distance, 0.0], priority)
    lod.update_json()
    assert lod.tier_for_body(body) == tier


def test_lod_priority_and_changes():
    lod = LodSystem((0, 0, 0))
    near = lod.add_body([70.0, 0.0, 0.0], 1.0)
    far = lod.add_body([0.0, 70.0, 0.0], 0.0)
    clamped = lod.add_body([0.0, 0.0, 70.0], 2.5)
    nan = lod.add_body([1.0, 0.0, 0.0], float("nan"))
    assert lod.tier_counts() == (4, 0, 0, 0)
    assert lod.tier_for_body(far) == "Full" and lod.substeps_for_body(far) == 4
    assert lod.update_json() == (
        '[{"id":1,"old_tier":"Full","new_tier":"Reduced"},{"id":3,"old_tier":"Full","new_tier":"Frozen"}]'
    )
    assert lod.update_json() == "[]"
    assert lod.tier_for_body(near) == "Full" == lod.tier_for_body(clamped)
    assert lod.distance_to_focus(near) == 70.0 == lod.distance_to_focus(far)
    assert lod.bodies_in_tier("Reduced") == [far] and lod.substeps_for_body(nan) == 0
    lod.set_focus([0.0, 70.0, 0.0])
    assert lod.distance_to_focus(far) == 0.0 and lod.tier_for_body(far) == "Reduced"
    assert lod.tier_counts() == (2, 1, 0, 1)


def test_lod_unknown_ids_and_names():
    lod = LodSystem([0, 0, 0])
    assert lod.bodies_in_tier("Frozen") == []
    assert lod.tier_for_body(5) is None and lod.distance_to_focus(5) is None and lod.substeps_for_body(5) == 0
    with pytest.raises(ValueError, match="Unknown LOD tier 'full'. Use: Full, Reduced, Minimal, Frozen"):
        lod.bodies_in_tier("full")
    lod.add_body([0, 0, 0], 0.5)
    lod.add_body([0, 0, 0], 0.5)
    lod.remove_body(0)
    assert lod.add_body([0, 0, 0], 0.5) == 2 and lod.body_count() == 2
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        lod.add_body([0, 0], 0.5)
    with pytest.raises(OverflowError):
        lod.remove_body(-1)
