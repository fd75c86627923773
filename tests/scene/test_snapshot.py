import json
import math
import time

import pytest

from quorvindel import BodySnapshot, SnapshotManager, WorldSnapshot


def body(index=0, velocity=(0, 0, 0), angular_velocity=(0, 0, 0), sleeping=False, static=False, label=""):
    return {
        "index": index, "label": label, "position": [0, 0, 0], "rotation": [0, 0, 0, 1],
        "velocity": list(velocity), "angular_velocity": list(angular_velocity),
        "is_sleeping": sleeping, "is_static": static,
    }


def snapshot(bodies=(), step=1, sim_time=0.5, **extra):
    doc = {"step": step, "sim_time": sim_time, "label": "", "bodies": list(bodies), "created_at_ns": 0}
    doc.update(extra)
    return WorldSnapshot.from_json(json.dumps(doc))


# --- BodySnapshot -------------------------------------------------------------

def test_body_snapshot_speeds():
    b = BodySnapshot(index=3, position=[1, 2, 3], rotation=(0, 0, 0, 1), velocity=[3, 4, 0],
                     angular_velocity=[0, 0, 2])
    assert b.speed() == 5.0
    assert b.angular_speed() == 2.0


@pytest.mark.parametrize(
    "args, error, message",
    [
        ((0, [0, 0], [0, 0, 0, 1], [0, 0, 0], [0, 0, 0]), ValueError, r"expected a sequence of length 3 \(got 2\)"),
        ((0, [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]), ValueError, r"expected a sequence of length 4 \(got 3\)"),
        ((-1, [0, 0, 0], [0, 0, 0, 1], [0, 0, 0], [0, 0, 0]), OverflowError, None),
        ((2**64, [0, 0, 0], [0, 0, 0, 1], [0, 0, 0], [0, 0, 0]), OverflowError, None),
        ((0, "abc", [0, 0, 0, 1], [0, 0, 0], [0, 0, 0]), TypeError, None),
    ],
    ids=["short-position", "short-rotation", "negative-index", "huge-index", "str-position"],
)
def test_body_snapshot_argument_errors(args, error, message):
    with pytest.raises(error, match=message):
        BodySnapshot(*args)


# --- WorldSnapshot --------------------------------------------------------------

def test_new_snapshot():
    before = time.time_ns()
    s = WorldSnapshot(tick=5, sim_time=0.25)
    after = time.time_ns()
    assert s.body_count() == 0
    assert s.summary() == "WorldSnapshot { step=5, sim_time=0.2500s, bodies=0, sleeping=0 }"
    created = json.loads(s.to_json())["created_at_ns"]
    assert before - 10**9 <= created <= after + 10**9


@pytest.mark.parametrize("args, error", [((-1, 0.0), OverflowError), ((1, "x"), TypeError), ((1.5, 0.0), TypeError)])
def test_snapshot_argument_errors(args, error):
    with pytest.raises(error):
        WorldSnapshot(*args)


def test_kinetic_energy(is_negative_zero):
    assert is_negative_zero(WorldSnapshot(0, 0.0).total_kinetic_energy_unit_mass())
    assert is_negative_zero(snapshot([body(static=True, velocity=(1, 0, 0))]).total_kinetic_energy_unit_mass())
    at_rest = snapshot([body()]).total_kinetic_energy_unit_mass()
    assert at_rest == 0.0 and not is_negative_zero(at_rest)
    moving = dict(velocity=(3, 4, 0), angular_velocity=(0, 0, 2))
    assert snapshot([body(**moving)]).total_kinetic_energy_unit_mass() == 14.5
    assert snapshot([body(**moving, sleeping=True)]).total_kinetic_energy_unit_mass() == 14.5
    assert snapshot([body(**moving), body(**moving, static=True), body(**moving)]).total_kinetic_energy_unit_mass() == 29.0


def test_summary_counts_sleeping_bodies():
    s = snapshot([body(), body(sleeping=True), body(static=True)], step=12, sim_time=0.2)
    assert s.summary() == "WorldSnapshot { step=12, sim_time=0.2000s, bodies=3, sleeping=1 }"
    assert snapshot(sim_time=-0.0).summary() == "WorldSnapshot { step=1, sim_time=-0.0000s, bodies=0, sleeping=0 }"


PRETTY = """{
  "step": 7,
  "sim_time": 1.5,
  "label": "run",
  "bodies": [
    {
      "index": 18446744073709551615,
      "label": "b",
      "position": [
        1.0,
        -2.5,
        1e-7
      ],
      "rotation": [
        0.0,
        0.0,
        0.0,
        1.0
      ],
      "velocity": [
        0.0,
        0.0,
        0.0
      ],
      "angular_velocity": [
        0.0,
        0.0,
        1e+16
      ],
      "is_sleeping": true,
      "is_static": false
    }
  ],
  "created_at_ns": 123456789012345678
}"""


def test_json_round_trip_keeps_the_text():
    s = WorldSnapshot.from_json(PRETTY)
    assert s.to_json() == PRETTY
    assert WorldSnapshot.from_json(s.to_json()).to_json() == PRETTY
    assert s.summary() == "WorldSnapshot { step=7, sim_time=1.5000s, bodies=1, sleeping=1 }"


def test_constructed_snapshot_round_trips_its_clock():
    s = WorldSnapshot(3, 0.125)
    text = s.to_json()
    assert WorldSnapshot.from_json(text).to_json() == text


@pytest.mark.parametrize("sim_time", [math.nan, math.inf])
def test_non_finite_values_write_null(sim_time):
    text = WorldSnapshot(1, sim_time).to_json()
    assert '"sim_time": null,' in text
    with pytest.raises(ValueError, match=r"^invalid type: null, expected f64 at line 3 column 18$"):
        WorldSnapshot.from_json(text)


def test_reading_defaults():
    s = WorldSnapshot.from_json('{"step": 1, "sim_time": 0.0, "bodies": [], "unknown": {"a": [1, 2]}}')
    doc = json.loads(s.to_json())
    assert doc == {"step": 1, "sim_time": 0.0, "label": "", "bodies": [], "created_at_ns": 0}
    b = WorldSnapshot.from_json(
        '{"step": 1, "sim_time": 0, "bodies": [{"index": 2, "position": [1, 2, 3], "rotation": [0, 0, 0, 1], "x": 1}]}'
    )
    assert json.loads(b.to_json())["bodies"][0] == {
        "index": 2, "label": "", "position": [1.0, 2.0, 3.0], "rotation": [0.0, 0.0, 0.0, 1.0],
        "velocity": [0.0, 0.0, 0.0], "angular_velocity": [0.0, 0.0, 0.0], "is_sleeping": False, "is_static": False,
    }


def test_array_forms():
    s = WorldSnapshot.from_json('[7, 1.5, "x", []]')
    assert json.loads(s.to_json()) == {"step": 7, "sim_time": 1.5, "label": "x", "bodies": [], "created_at_ns": 0}
    b = WorldSnapshot.from_json('[1, 0, "", [[4, "lbl", [1, 2, 3], [0, 0, 0, 1]]], 9]')
    doc = json.loads(b.to_json())
    assert doc["created_at_ns"] == 9
    assert doc["bodies"][0]["label"] == "lbl" and doc["bodies"][0]["velocity"] == [0.0, 0.0, 0.0]


BODY = '{"index": 0, "position": [0, 0, 0], "rotation": [0, 0, 0, 1]}'

ERRORS = [
    ('{"step": 1, "sim_time": 0.0}', "missing field `bodies`", None),
    ('{"sim_time": 0.0, "bodies": []}', "missing field `step`", None),
    ('{"step": 1, "sim_time": 0, "bodies": [{"index": 0, "position": [0, 0, 0]}]}', "missing field `rotation`",
     '"position": [0, 0, 0]}'),
    ("[1, 0.5]", "invalid length 3, expected struct WorldSnapshot with 5 elements", None),
    ('[1, 0.5, "", [[0, "", [0, 0, 0]]]]', "invalid length 3, expected struct BodySnapshot with 8 elements",
     '[0, "", [0, 0, 0]]'),
    ('[1, 0.5, "", [], 0, 1]', "trailing characters", "0, 1"),
    ('{"step": -1, "sim_time": 0, "bodies": []}', "invalid value: integer `-1`, expected u64", '"step": -1'),
    ('{"step": 1.0, "sim_time": 0, "bodies": []}', "invalid type: floating point `1.0`, expected u64",
     '"step": 1.0'),
    ('{"step": 18446744073709551616, "sim_time": 0, "bodies": []}',
     "invalid type: floating point `1.8446744073709552e19`, expected u64", '"step": 18446744073709551616'),
    ('{"step": 1, "sim_time": null, "bodies": []}', "invalid type: null, expected f64", '"sim_time": null'),
    ('{"step": 1, "sim_time": 0, "label": 5, "bodies": []}', "invalid type: integer `5`, expected a string",
     '"label": 5'),
    ('{"step": 1, "sim_time": 0, "bodies": {}}', "invalid type: map, expected a sequence", '"bodies": '),
    ('{"step": 1, "sim_time": 0, "bodies": [], "step": 2}', "duplicate field `step`", '[], "step"'),
    ('{"step": 1, "sim_time": 0, "bodies": [' + BODY.replace("[0, 0, 0]", "[0, 0]") + "]}",
     "invalid length 2, expected an array of length 3", '"position": [0, 0]'),
    ('{"step": 1, "sim_time": 0, "bodies": [' + BODY.replace("[0, 0, 0]", "[0, 0, 0, 0]") + "]}",
     "trailing characters", '"position": [0, 0, 0, 0'),
    ('{"step": 1, "sim_time": 0, "bodies": [' + BODY.replace('"index": 0', '"index": 0, "is_static": "no"') + "]}",
     'invalid type: string "no", expected a boolean', '"is_static": "no"'),
    ('{"step": 1, "sim_time": 0, "bodies": [null]}', "invalid type: null, expected struct BodySnapshot",
     "[null"),
    ("7", "invalid type: integer `7`, expected struct WorldSnapshot", None),
    ('{"step": 1, "sim_time": 0, "bodies": []}}', "trailing characters", None),
]


@pytest.mark.parametrize("text, message, anchor", ERRORS, ids=[m[:50] for _, m, _ in ERRORS])
def test_reading_errors(text, message, anchor):
    column = len(text) if anchor is None else text.index(anchor) + len(anchor)
    with pytest.raises(ValueError) as info:
        WorldSnapshot.from_json(text)
    assert str(info.value) == f"{message} at line 1 column {column}"


def test_classes_without_extras():
    s = WorldSnapshot(1, 0.0)
    for name in ("step", "bodies", "label", "__len__"):
        assert not hasattr(s, name)
    with pytest.raises(TypeError):
        WorldSnapshot.from_json(None)


# --- SnapshotManager -------------------------------------------------------------

def latest_step(m):
    return json.loads(m.latest_json())["step"]


def test_eviction_keeps_the_newest():
    m = SnapshotManager(3)
    for step in [1, 2, 3, 4]:
        m.push(WorldSnapshot(step, 0.0))
    assert m.steps() == [2, 3, 4]
    assert m.len() == 3 and m.max_count() == 3
    assert latest_step(m) == 4


def test_capacity_one_replaces():
    m = SnapshotManager(max_count=1)
    for step in [8, 9]:
        m.push(snapshot=WorldSnapshot(step, 0.0))
        assert m.steps() == [step] and latest_step(m) == step


def test_eviction_follows_push_order_not_steps():
    m = SnapshotManager(3)
    for step in [5, 1, 3, 9]:
        m.push(WorldSnapshot(step, 0.0))
    assert m.steps() == [1, 3, 9]  # 5 was pushed first, so it went first
    m = SnapshotManager(10)
    for step in [5, 1, 3]:
        m.push(WorldSnapshot(step, 0.0))
    assert m.steps() == [1, 3, 5]
    assert latest_step(m) == 3


def test_pushed_copies_are_independent():
    s = WorldSnapshot.from_json(PRETTY)
    m = SnapshotManager(4)
    m.push(s)
    m.push(s)
    assert m.steps() == [7, 7]
    assert WorldSnapshot.from_json(m.latest_json()).to_json() == PRETTY
    del s
    assert m.len() == 2


def test_latest_json_is_compact():
    m = SnapshotManager(2)
    m.push(WorldSnapshot.from_json(PRETTY))
    assert m.latest_json() == (
        '{"step":7,"sim_time":1.5,"label":"run","bodies":[{"index":18446744073709551615,"label":"b",'
        '"position":[1.0,-2.5,1e-7],"rotation":[0.0,0.0,0.0,1.0],"velocity":[0.0,0.0,0.0],'
        '"angular_velocity":[0.0,0.0,1e+16],"is_sleeping":true,"is_static":false}],'
        '"created_at_ns":123456789012345678}'
    )


def test_empty_and_cleared():
    m = SnapshotManager(5)
    for _ in range(2):
        assert (m.len(), m.is_empty(), m.steps(), m.latest_json()) == (0, True, [], None)
        m.push(WorldSnapshot(1, 0.0))
        assert not m.is_empty()
        m.clear()
    assert m.max_count() == 5


def test_zero_capacity_stores_nothing():
    m = SnapshotManager(0)
    m.push(WorldSnapshot(1, 0.0))
    assert (m.len(), m.is_empty(), m.latest_json()) == (0, True, None)


def test_huge_capacity_reserves_nothing_up_front():
    m = SnapshotManager(2**64 - 1)
    m.push(WorldSnapshot(1, 0.0))
    assert m.max_count() == 2**64 - 1 and m.len() == 1


@pytest.mark.parametrize("call, error", [
    (lambda: SnapshotManager(-1), OverflowError),
    (lambda: SnapshotManager(2**64), OverflowError),
    (lambda: SnapshotManager(3).push("snapshot"), TypeError),
    (lambda: SnapshotManager(3).push(None), TypeError),
])
def test_manager_argument_errors(call, error):
    with pytest.raises(error):
        call()


def test_len_is_a_method_only():
    with pytest.raises(TypeError):
        len(SnapshotManager(1))
