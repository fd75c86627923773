import json

import pytest

from quorvindel import ReplayRecord, SimRecorder, SimReplayer


def steps_of(text):
    return json.loads(text)["steps"]


def test_commands_keep_call_order_and_variant():
    rec = SimRecorder(3)
    rec.begin_step(0.5)
    rec.record_force(1, [1, 0, 0])
    rec.record_impulse(2, (0, 2, 0))
    rec.record_torque(18446744073709551615, [0, 0, 3])
    rec.end_step()
    doc = json.loads(rec.finish_to_json())
    assert (doc["version"], doc["seed"], doc["label"]) == (1, 3, "")
    assert doc["steps"] == [
        {"step_index": 0, "dt": 0.5, "commands": [
            {"ApplyForce": {"body_index": 1, "force": [1.0, 0.0, 0.0]}},
            {"ApplyImpulse": {"body_index": 2, "impulse": [0.0, 2.0, 0.0]}},
            {"ApplyTorque": {"body_index": 18446744073709551615, "torque": [0.0, 0.0, 3.0]}},
        ]},
    ]


def test_step_lifecycle():
    rec = SimRecorder(0)
    rec.end_step()  # no open step: nothing happens
    assert rec.recorded_steps() == 0
    rec.begin_step(0.01)
    rec.record_force(1, [1, 0, 0])
    assert rec.recorded_steps() == 0  # an open step does not count
    rec.end_step()
    assert rec.recorded_steps() == 1
    rec.end_step()
    assert rec.recorded_steps() == 1
    rec.begin_step(0.02)  # left open: finishing keeps it
    rec.record_torque(0, [0, 0, 1])
    steps = steps_of(rec.finish_to_json())
    assert [(s["step_index"], s["dt"], len(s["commands"])) for s in steps] == [(0, 0.01, 1), (1, 0.02, 1)]
    assert rec.recorded_steps() == 0


def test_begin_step_closes_an_open_step_with_its_commands():
    rec = SimRecorder(0)
    rec.begin_step(0.01)
    rec.record_force(1, [1, 0, 0])
    rec.begin_step(0.02)
    assert rec.recorded_steps() == 1
    rec.end_step()
    assert steps_of(rec.finish_to_json()) == [
        {"step_index": 0, "dt": 0.01, "commands": [{"ApplyForce": {"body_index": 1, "force": [1.0, 0.0, 0.0]}}]},
        {"step_index": 1, "dt": 0.02, "commands": []},
    ]


@pytest.mark.parametrize("method", ["record_force", "record_impulse", "record_torque"])
def test_recording_without_open_step_is_refused(method):
    rec = SimRecorder(0)
    with pytest.raises(ValueError, match="no step is open"):
        getattr(rec, method)(0, [0, 0, 1])
    rec.begin_step(0.1)
    rec.end_step()
    with pytest.raises(ValueError, match="no step is open"):
        getattr(rec, method)(0, [0, 0, 1])
    assert steps_of(rec.finish_to_json()) == [{"step_index": 0, "dt": 0.1, "commands": []}]


@pytest.mark.parametrize(
    "call",
    [
        lambda r: r.begin_step(0.1),
        lambda r: r.record_force(0, [1, 2, 3]),
        lambda r: r.record_impulse(0, [1, 2, 3]),
        lambda r: r.record_torque(0, [1, 2, 3]),
        lambda r: r.end_step(),
        lambda r: r.finish_to_json(),
    ],
    ids=["begin_step", "record_force", "record_impulse", "record_torque", "end_step", "finish_to_json"],
)
def test_finished_recorder_refuses_changes(call):
    rec = SimRecorder(42)
    assert rec.finish_to_json() == '{\n  "version": 1,\n  "seed": 42,\n  "label": "",\n  "steps": []\n}'
    with pytest.raises(ValueError, match="^recorder already finished$"):
        call(rec)
    assert rec.recorded_steps() == 0


def test_begin_step_takes_any_float():
    rec = SimRecorder(0)
    for dt in (-1.0, 0.0, float("inf"), 3):
        rec.begin_step(dt)
    assert [s["dt"] for s in steps_of(rec.finish_to_json())] == [-1.0, 0.0, None, 3.0]


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda r: r.record_force(2, [1.0, 2.0]), ValueError, r"expected a sequence of length 3 \(got 2\)"),
        (lambda r: r.record_impulse(2, [1.0, 2.0, 3.0, 4.0]), ValueError, r"expected a sequence of length 3 \(got 4\)"),
        (lambda r: r.record_torque(-1, [0, 0, 1]), OverflowError, None),
        (lambda r: r.record_force(2**64, [0, 0, 1]), OverflowError, None),
        (lambda r: r.record_force(1, "abc"), TypeError, None),
        (lambda r: r.record_force(1.0, [0, 0, 1]), TypeError, None),
        (lambda r: r.begin_step("x"), TypeError, None),
    ],
    ids=["short-vector", "long-vector", "negative-body", "huge-body", "str-vector", "float-body", "str-dt"],
)
def test_argument_errors_record_nothing(call, error, message):
    rec = SimRecorder(0)
    rec.begin_step(0.1)
    with pytest.raises(error, match=message):
        call(rec)
    assert steps_of(rec.finish_to_json()) == [{"step_index": 0, "dt": 0.1, "commands": []}]


def test_start_tick_range():
    assert json.loads(SimRecorder(18446744073709551615).finish_to_json())["seed"] == 18446744073709551615
    for bad in (-1, 2**64):
        with pytest.raises(OverflowError):
            SimRecorder(bad)


# --- SimReplayer ------------------------------------------------------------------

def three_step_record():
    rec = SimRecorder(0)
    for i in range(3):
        rec.begin_step(0.01 * (i + 1))
        rec.record_impulse(i, [i, 0, 0])
        rec.end_step()
    return ReplayRecord.from_json(rec.finish_to_json())


def test_replayer_over_empty_record():
    player = SimReplayer(ReplayRecord.from_json(SimRecorder(0).finish_to_json()))
    assert player.is_done()
    assert (player.advance_json(), player.steps_remaining(), player.total_steps()) == (None, 0, 0)


def test_replayer_cursor_and_reset():
    player = SimReplayer(three_step_record())
    assert (player.is_done(), player.total_steps(), player.steps_remaining()) == (False, 3, 3)
    texts = []
    for remaining in (2, 1, 0):
        texts.append(player.advance_json())
        assert player.steps_remaining() == remaining
    assert [json.loads(t)["step_index"] for t in texts] == [0, 1, 2]
    assert texts[1] == '{"step_index":1,"dt":0.02,"commands":[{"ApplyImpulse":{"body_index":1,"impulse":[1.0,0.0,0.0]}}]}'
    for _ in range(2):
        assert player.advance_json() is None
        assert player.is_done() and player.steps_remaining() == 0
    player.reset()
    assert not player.is_done()
    assert [player.advance_json() for _ in range(3)] == texts


def test_replayers_are_independent_copies():
    record = three_step_record()
    a, b = SimReplayer(record), SimReplayer(record)
    a.advance_json()
    a.advance_json()
    assert (a.steps_remaining(), b.steps_remaining()) == (1, 3)
    assert json.loads(b.advance_json())["step_index"] == 0
    del record
    assert json.loads(a.advance_json())["step_index"] == 2


@pytest.mark.parametrize("arg", ["{}", None, 3])
def test_replayer_needs_a_record(arg):
    with pytest.raises(TypeError):
        SimReplayer(arg)
