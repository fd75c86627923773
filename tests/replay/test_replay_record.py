import json

import pytest

from quorvindel import ReplayRecord, SimRecorder, SimReplayer

ALL_VARIANTS = [
    {"ApplyForce": {"body_index": 3, "force": [0.0, -9.81, 0.0]}},
    {"ApplyImpulse": {"body_index": 0, "impulse": [1.5, 0.0, -2.0]}},
    {"ApplyTorque": {"body_index": 18446744073709551615, "torque": [0.0, 0.0, 1e-7]}},
    {"SetVelocity": {"body_index": 4, "velocity": [1e16, 0.5, 100.0]}},
    {"SetAngularVelocity": {"body_index": 5, "angular_velocity": [0.1, 0.2, 0.3]}},
    {"SetPosition": {"body_index": 6, "position": [-1.0, -0.0, 2.25]}},
    {"Wake": {"body_index": 2}},
]


def record_text(steps, version=1, seed=0, label=""):
    return json.dumps({"version": version, "seed": seed, "label": label, "steps": steps})


def step(commands=(), step_index=0, dt=0.01):
    return {"step_index": step_index, "dt": dt, "commands": list(commands)}


def test_recorded_record_pretty_and_step_json():
    rec = SimRecorder(7)
    rec.begin_step(1 / 60)
    rec.record_force(3, [0, -9.81, 0])
    text = rec.finish_to_json()
    assert text == (
        '{\n  "version": 1,\n  "seed": 7,\n  "label": "",\n  "steps": [\n    {\n      "step_index": 0,\n'
        '      "dt": 0.016666666666666666,\n      "commands": [\n        {\n          "ApplyForce": {\n'
        '            "body_index": 3,\n            "force": [\n              0.0,\n              -9.81,\n'
        '              0.0\n            ]\n          }\n        }\n      ]\n    }\n  ]\n}'
    )
    record = ReplayRecord.from_json(text)
    assert record.to_json() == text
    assert record.summary() == (
        'ReplayRecord { version=1, seed=7, label="", steps=1, total_time=0.0167s, total_commands=1 }'
    )
    assert SimReplayer(record).advance_json() == (
        '{"step_index":0,"dt":0.016666666666666666,"commands":'
        '[{"ApplyForce":{"body_index":3,"force":[0.0,-9.81,0.0]}}]}'
    )


def test_all_variants_round_trip_in_order():
    steps = [step(ALL_VARIANTS, 0, 0.5), step([], 4, 0.01)]
    record = ReplayRecord.from_json(record_text(steps, version=4294967295, seed=2**64 - 1, label="run 1"))
    assert json.loads(record.to_json()) == {
        "version": 4294967295, "seed": 2**64 - 1, "label": "run 1", "steps": steps,
    }
    assert ReplayRecord.from_json(record.to_json()).to_json() == record.to_json()
    assert (record.step_count(), record.total_commands(), record.total_sim_time()) == (2, 7, 0.51)

    replayer = SimReplayer(record)
    first = replayer.advance_json()
    assert json.loads(first) == steps[0]
    assert '{"Wake":{"body_index":2}}' in first
    assert '"angular_velocity":[0.1,0.2,0.3]' in first
    assert '"velocity":[1e+16,0.5,100.0]' in first
    assert replayer.advance_json() == '{"step_index":4,"dt":0.01,"commands":[]}'


def test_empty_record(is_negative_zero):
    record = ReplayRecord.from_json('[1, 5, "run", []]')
    assert (record.step_count(), record.total_commands()) == (0, 0)
    assert is_negative_zero(record.total_sim_time())
    assert record.summary() == (
        'ReplayRecord { version=1, seed=5, label="run", steps=0, total_time=-0.0000s, total_commands=0 }'
    )
    assert record.to_json() == '{\n  "version": 1,\n  "seed": 5,\n  "label": "run",\n  "steps": []\n}'


@pytest.mark.parametrize(
    "text",
    [
        '{"extra":true,"steps":[],"label":"x","seed":0,"version":1}',
        '{"extra":{"deep":[[1],{"a":null}]},"steps":[],"label":"x","seed":0,"version":1}',
        ' \n [1, 0, "x", []] \n',
    ],
    ids=["unknown-key", "unknown-nested-value", "array-form-with-white-space"],
)
def test_lenient_forms(text):
    assert ReplayRecord.from_json(text).summary() == (
        'ReplayRecord { version=1, seed=0, label="x", steps=0, total_time=-0.0000s, total_commands=0 }'
    )


def test_array_forms_and_integer_components():
    text = record_text([[9, 1, [{"ApplyForce": [1, [1, 2, 3]]}, {"Wake": [8]}]], {"commands": [], "dt": 2, "step_index": 1}])
    record = ReplayRecord.from_json(text)
    assert json.loads(record.to_json())["steps"] == [
        step([{"ApplyForce": {"body_index": 1, "force": [1.0, 2.0, 3.0]}}, {"Wake": {"body_index": 8}}], 9, 1.0),
        step([], 1, 2.0),
    ]
    assert '"force":[1.0,2.0,3.0]' in SimReplayer(record).advance_json()


def test_label_escaping_in_summary():
    record = ReplayRecord.from_json(record_text([], label='a"b\nc\\d\te\u0301'))
    assert 'label="a\\"b\\nc\\\\d\\te\\u{301}"' in record.summary()
    assert json.loads(record.to_json())["label"] == 'a"b\nc\\d\te\u0301'


VARIANT_LIST = "one of `ApplyForce`, `ApplyImpulse`, `ApplyTorque`, `SetVelocity`, `SetAngularVelocity`, `SetPosition`, `Wake`"


def in_step(command):
    return '{"version":1,"seed":0,"label":"","steps":[{"step_index":0,"dt":0.1,"commands":[' + command + "]}]}"


@pytest.mark.parametrize(
    "text, message",
    [
        ('{"version":1,"seed":0,"steps":[]}', "missing field `label` at line 1 column 33"),
        ('{"steps":[]}', "missing field `version` at line 1 column 12"),
        ('{"version":1,"version":1,"label":"","steps":[]}', "duplicate field `version` at line 1 column 22"),
        ('[1,5,"run"]', "invalid length 3, expected struct ReplayRecord with 4 elements at line 1 column 11"),
        ('[1,5,"run",[],3]', "trailing characters at line 1 column 15"),
        ('{"version":1,"seed":0,"label":"","steps":[]} x', "trailing characters at line 1 column 46"),
        ('{"version":1,"seed":0,"label":"","steps":[[0,1]]}',
         "invalid length 2, expected struct ReplayStep with 3 elements at line 1 column 47"),
        (in_step('{"Push":{}}'), f"unknown variant `Push`, expected {VARIANT_LIST} at line 1 column 86"),
        (in_step('{"wake":{"body_index":1}}'), f"unknown variant `wake`, expected {VARIANT_LIST} at line 1 column 86"),
        (in_step('"Wake"'), "invalid type: unit variant, expected struct variant at line 1 column 86"),
        (in_step('{"Wake":{"body_index":1},"x":1}'), "expected value at line 1 column 103"),
        (in_step('{"ApplyForce":[1]}'),
         "invalid length 1, expected struct variant ReplayCommand::ApplyForce with 2 elements at line 1 column 96"),
        (in_step('{"Wake":[]}'),
         "invalid length 0, expected struct variant ReplayCommand::Wake with 1 element at line 1 column 89"),
        (in_step('{"SetPosition":{"body_index":1}}'), "missing field `position` at line 1 column 110"),
        (in_step('{"SetPosition":{"body_index":1,"position":[1,2]}}'),
         "invalid length 2, expected an array of length 3 at line 1 column 126"),
        (in_step('{"ApplyTorque":{"body_index":-1,"torque":[0,0,0]}}'),
         "invalid value: integer `-1`, expected u64 at line 1 column 110"),
        ('{"version":1,"seed":0,"label":"","steps":[{"step_index":0,"dt":null,"commands":[]}]}',
         "invalid type: null, expected f64 at line 1 column 67"),
        ('{"version":4294967296,"seed":0,"label":"","steps":[]}',
         "invalid value: integer `4294967296`, expected u32 at line 1 column 21"),
        ('{"version":1,"seed":1.0,"label":"","steps":[]}', "invalid type: floating point `1.0`, expected u64 at line 1 column 23"),
        ('{"version":1,"seed":1e3,"label":"","steps":[]}', "invalid type: floating point `1000.0`, expected u64 at line 1 column 23"),
        ('{"x":' + "[" * 200 + "]" * 200 + "}", "recursion limit exceeded at line 1 column 132"),
    ],
    ids=[
        "missing-label", "missing-first-declared", "duplicate", "short-array", "long-array", "trailing-text",
        "short-step-array", "unknown-variant", "variant-name-is-case-sensitive", "bare-variant-name",
        "second-key-after-variant", "short-command-array", "short-wake-array", "missing-vector", "short-vector",
        "negative-body", "null-dt", "version-too-large", "fractional-seed", "exponent-seed", "too-deep-skipped",
    ],
)
def test_reading_errors(text, message):
    with pytest.raises(ValueError) as info:
        ReplayRecord.from_json(text)
    assert str(info.value) == message


def test_non_finite_numbers_are_written_null_and_refused_back():
    rec = SimRecorder(0)
    rec.begin_step(float("nan"))
    rec.record_force(1, [float("inf"), 0, 0])
    text = rec.finish_to_json()
    doc = json.loads(text)
    assert doc["steps"][0]["dt"] is None
    assert doc["steps"][0]["commands"][0]["ApplyForce"]["force"] == [None, 0.0, 0.0]
    with pytest.raises(ValueError, match="invalid type: null, expected f64"):
        ReplayRecord.from_json(text)


def test_no_constructor_and_argument_type():
    with pytest.raises(TypeError, match=r"cannot create 'quorvindel\.ReplayRecord' instances"):
        ReplayRecord()
    with pytest.raises(TypeError):
        ReplayRecord.from_json(b"{}")
