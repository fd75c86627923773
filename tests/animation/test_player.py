import json
import math

import pytest

from quorvindel import AnimationPlayer


def key(time, value, ease="linear"):
    return {"time": time, "value": value, "ease": ease}


def clip(*bodies, name="clip"):
    return json.dumps({"name": name, "body_animations": list(bodies)})


LINE = {"keyframes": [key(0, [0, 0, 0]), key(2, [4, 0, -2])], "looping": False}


def states(player, dt=0.0):
    return json.loads(player.step_json(dt))


def test_empty_clip():
    p = AnimationPlayer(clip())
    assert p.step_json(1.0) == "[]"
    assert p.progress() == 1.0
    assert p.is_finished()
    assert not p.is_playing()


def test_step_json_text():
    body = {
        "body_id": "box",
        "position": LINE,
        "rotation": {"keyframes": [key(0, [0, 0, 0, 1])], "looping": False},
        "scale": None,
    }
    p = AnimationPlayer(clip(body, {"body_id": "other"}))
    p.play()
    assert p.step_json(0.5) == (
        '[{"body_id":"box","position":[1,0,-0.5],"rotation":[0,0,0,1],"scale":null},'
        '{"body_id":"other","position":null,"rotation":null,"scale":null}]'
    )
    p.stop()
    assert p.step_json(-0.0) == (
        '[{"body_id":"box","position":[0,0,0],"rotation":[0,0,0,1],"scale":null},'
        '{"body_id":"other","position":null,"rotation":null,"scale":null}]'
    )


def test_player_state_machine():
    p = AnimationPlayer(clip({"body_id": "a", "position": LINE}))
    assert (p.is_playing(), p.progress(), p.is_finished()) == (False, 0.0, False)
    assert states(p, 1.0)[0]["position"] == [0, 0, 0]  # not playing: time stays 0
    assert p.progress() == 0.0
    p.play()
    p.step_json(0.5)
    assert p.progress() == 0.25 and p.is_playing()
    p.pause()
    assert states(p, 1.0)[0]["position"] == [1, 0, -0.5]
    assert p.progress() == 0.25
    p.play()
    assert states(p, 10.0)[0]["position"] == [4, 0, -2]
    assert (p.is_playing(), p.progress(), p.is_finished()) == (False, 1.0, True)
    p.play()  # time stays at the end: the next step stops at once
    p.step_json(0.1)
    assert (p.is_playing(), p.progress()) == (False, 1.0)
    p.stop()
    assert (p.is_playing(), p.progress(), p.is_finished()) == (False, 0.0, False)
    p.stop()
    p.pause()
    assert (p.is_playing(), p.progress()) == (False, 0.0)


@pytest.mark.parametrize("dt", [math.nan, math.inf])
def test_non_finite_dt_ends_playback(dt):
    p = AnimationPlayer(clip({"body_id": "a", "position": LINE}))
    p.play()
    assert states(p, dt)[0]["position"] == [4, 0, -2]
    assert (p.is_playing(), p.progress(), p.is_finished()) == (False, 1.0, True)


def test_negative_dt_moves_back_without_bound():
    looping = dict(LINE, looping=True)
    p = AnimationPlayer(clip({"body_id": "a", "position": LINE, "scale": looping}))
    p.play()
    s = states(p, -0.5)[0]
    assert p.progress() == 0.0 and p.is_playing() and not p.is_finished()
    assert s["position"] == [0, 0, 0]
    assert s["scale"] == [3, 0, -1.5]  # wrapped to 1.5
    p.step_json(-math.inf)
    p.step_json(1.0)
    assert p.progress() == 0.0 and p.is_playing()


def test_short_looping_track_repeats_in_longer_clip():
    short = {"keyframes": [key(0, [0, 0, 0]), key(1, [1, 1, 1])], "looping": True}
    long = {"keyframes": [key(0, [0, 0, 0, 1]), key(4, [0, 0, 1, 0])], "looping": False}
    p = AnimationPlayer(clip({"body_id": "a", "position": short}, {"body_id": "b", "rotation": long}))
    p.play()
    seen = [states(p, 0.25)[0]["position"][0] for _ in range(16)]
    assert seen == [0.25, 0.5, 0.75, 0] * 4  # the clip ends at 4.0, which wraps to 0.0
    assert p.is_finished() and not p.is_playing()
    assert states(p)[1]["rotation"] == [0, 0, 1, 0]


def test_absent_null_and_empty_tracks():
    empty = {"keyframes": [], "looping": True}
    p = AnimationPlayer(
        clip(
            {"body_id": "a", "position": None},
            {"body_id": "b"},
            {"body_id": "c", "position": empty, "rotation": empty, "scale": empty},
        )
    )
    a, b, c = states(p)
    assert a["position"] is None and b["position"] is None
    assert c == {"body_id": "c", "position": [0, 0, 0], "rotation": [0, 0, 0, 1], "scale": [0, 0, 0]}
    assert p.progress() == 1.0 and p.is_finished()  # duration 0


def test_array_forms_and_unknown_keys():
    text = (
        '[ "n", [ ["a", [[[0, [1, 2, 3], "step"], {"ease": {"ease_in": null}, "value": [5, 5, 5], "time": 1}], true],'
        ' null, null], {"extra": {"deep": [1, {"x": null}]}, "body_id": "b", "scale": {"looping": false,'
        ' "keyframes": [[2.5, [1, 1, 1], "ease_out"]]}} ] ]  \n'
    )
    p = AnimationPlayer(text)
    p.play()
    a, b = states(p, 0.5)
    assert a["position"] == [1, 2, 3]  # step holds
    assert b["scale"] == [1, 1, 1]
    assert p.progress() == 0.2


@pytest.mark.parametrize(
    "body_id, written",
    [
        ('say "hi"', r'"say \"hi\""'),
        ("back\\slash", r'"back\\slash"'),
        ("tab\tcr\rlf\n", r'"tab\tcr\rlf\n"'),
        ("nul\x00", r'"nul\u0000"'),
        ("bell\x07 bs\x08 ff\x0c esc\x1b del\x7f", '"bell\\u0007 bs\\b ff\\f esc\\u001b del\x7f"'),
        ("naïve ✓ \u0301", '"naïve ✓ \u0301"'),
    ],
)
def test_body_id_escaping(body_id, written):
    p = AnimationPlayer(clip({"body_id": body_id}))
    text = p.step_json(0.0)
    assert text == '[{"body_id":' + written + ',"position":null,"rotation":null,"scale":null}]'
    assert json.loads(text)[0]["body_id"] == body_id


def test_every_control_character_stays_valid_json():
    ident = "".join(chr(c) for c in range(32)) + "\x7f\"\\"
    p = AnimationPlayer(clip({"body_id": ident}))
    assert json.loads(p.step_json(0.0))[0]["body_id"] == ident


def test_numbers_in_template_form():
    plain = {"keyframes": [key(0, [1e-7, 1e21, -0.0])], "looping": False}
    # Blends that overflow: a step segment gives (-inf) * 0 = NaN, a linear one -inf.
    step = {"keyframes": [key(0, [1e308, 2.5, 1e308], "step"), key(1, [-1e308, 2.5, -1e308])], "looping": False}
    lin = {"keyframes": [key(0, [1e308, 0, 0]), key(1, [-1e308, 0, 0])], "looping": False}
    p = AnimationPlayer(clip({"body_id": "a", "position": plain, "scale": step}, {"body_id": "b", "position": lin}))
    p.play()
    a, b = p.step_json(0.5).split("},{")
    assert '"position":[0.0000001,1000000000000000000000,-0]' in a
    assert '"scale":[NaN,2.5,NaN]' in a
    assert '"position":[-inf,0,0]' in b


BAD = [
    ('{"name":"c"}', "missing field `body_animations` at line 1 column 12"),
    ('{"body_animations":[]}', "missing field `name` at line 1 column 22"),
    ('{"name":"c","body_animations":[{}]}', "missing field `body_id` at line 1 column 33"),
    ('{"name":"c","body_animations":[{"body_id":"a","scale":{"looping":true}}]}',
     "missing field `keyframes` at line 1 column 70"),
    ('{"name":"c","body_animations":[{"body_id":"a","scale":{"keyframes":[]}}]}',
     "missing field `looping` at line 1 column 70"),
    ('{"name":"c","body_animations":[{"body_id":"a","scale":{"keyframes":[{"value":[1,2,3],"ease":"step"}],'
     '"looping":true}}]}', "missing field `time` at line 1 column 99"),
    ('["c",[["a",[[[0,[1,2,3]]],true],null,null]]]', "invalid length 2, expected struct Vec3Keyframe with 3 elements at line 1 column 24"),
    ('["c",[["a",[[{"time":0,"value":[1,2,3]}],true],null,null]]]', "missing field `ease` at line 1 column 39"),
    ('["c",[["a",[[[0,[1,2,3],"Linear"]],true],null,null]]]',
     "unknown variant `Linear`, expected one of `linear`, `ease_in`, `ease_out`, `ease_in_out`, `step` at line 1 column 32"),
    ('{"name":"c","name":"d","body_animations":[]}', "duplicate field `name` at line 1 column 18"),
    ('{"name":"c","body_animations":[]} x', "trailing characters at line 1 column 35"),
    ('["c",[["a",null,null]]]', "invalid length 3, expected struct BodyAnimation with 4 elements at line 1 column 21"),
    ('["c",[["a",null,null,null,null]]]', "trailing characters at line 1 column 27"),
    ('["c"]', "invalid length 1, expected struct AnimationClip with 2 elements at line 1 column 5"),
    ('["c",[["a",null,[[[0,[0,0,0,1]]],false],null]]]', "invalid length 2, expected struct QuatKeyframe with 3 elements at line 1 column 31"),
    ('["c",[["a",null,[[1],false],null]]]', "invalid type: integer `1`, expected struct QuatKeyframe at line 1 column 19"),
    ('["c",[["a",null,[[]],null]]]', "invalid length 1, expected struct QuatTrack with 2 elements at line 1 column 20"),
    ('["c",[["a",[[[0,[1,2],"step"]],true],null,null]]]', "invalid length 2, expected an array of length 3 at line 1 column 21"),
    ('["c",[["a",5,null,null]]]', "invalid type: integer `5`, expected struct Vec3Track at line 1 column 12"),
    ('["c",[5]]', "invalid type: integer `5`, expected struct BodyAnimation at line 1 column 7"),
    ('null', "invalid type: null, expected struct AnimationClip at line 1 column 4"),
    ("", "EOF while parsing a value at line 1 column 0"),
]


@pytest.mark.parametrize("text, message", BAD)
def test_clip_json_errors(text, message):
    with pytest.raises(ValueError) as e:
        AnimationPlayer(text)
    assert str(e.value) == message


def test_clip_json_wrong_python_type():
    with pytest.raises(TypeError):
        AnimationPlayer(b"{}")
    with pytest.raises(TypeError):
        AnimationPlayer(clip()).step_json("0.1")
    p = AnimationPlayer(clip_json=clip())
    assert p.step_json(dt=1) == "[]"
