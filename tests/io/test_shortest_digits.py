"""Numbers without exponent keep their shortest round-trip digits in every writer.

Past 2^53 a double's exact binary value has more digits than its shortest
decimal; the writers pad the shortest digits with zeros instead
(1e23 -> 1 and 23 zeros, not 99999999999999991611392).
"""
import json

import pytest

from quorvindel import AnimationPlayer, DrawList, QueryWorld, geometry, io

DBL_MAX = 1.7976931348623157e308

LARGE = [
    (1e23, "1" + "0" * 23),
    (-1e23, "-1" + "0" * 23),
    (2.0**60, "1152921504606847000"),
    (2.0**60 + 2.0**8, "1152921504606847200"),
    (-1.2345678901234568e20, "-123456789012345680000"),
    (DBL_MAX, "17976931348623157" + "0" * 292),
    # Below 2^53 every integer is exact and is written out in full.
    (2.0**53, "9007199254740992"),
    (4503599627370495.5, "4503599627370495.5"),
]


def csv_text(v):
    w = io.PyCsvWriter("x")
    w.write_row([v, 1.0])
    first, second = w.to_csv_string().split(",")
    assert second == "1"
    return first


def xyz_text(v):
    w = io.PyXyzWriter("x")
    w.write_frame([0.5, v, 0.0], ["H"], "c")
    count, comment, line = w.as_string().splitlines()
    assert (count, comment) == ("1", "c")
    species, x, y, z = line.split(" ")
    assert (species, x, z) == ("H", "0.5", "0")
    return y


def obj_text(v):
    mesh = geometry.PyTriangleMesh.from_raw([[v, 0.0, -2.5]], [])
    tag, x, y, z = geometry.py_mesh_to_obj_string(mesh).splitlines()[0].split(" ")
    assert (tag, y, z) == ("v", "0", "-2.5")
    return x


def animation_json_text(v):
    track = {"keyframes": [{"time": 0, "value": [0.25, v, 0], "ease": "linear"}], "looping": False}
    p = AnimationPlayer(json.dumps({"name": "c", "body_animations": [{"body_id": "b", "position": track}]}))
    p.play()
    prefix = '[{"body_id":"b","position":[0.25,'
    suffix = ',0],"rotation":null,"scale":null}]'
    text = p.step_json(0.5)
    assert text.startswith(prefix) and text.endswith(suffix), text
    return text[len(prefix):-len(suffix)]


def query_json_text(v):
    w = QueryWorld()
    w.add_sphere(7, [abs(v), 0, 0], 0.0, False)
    text = w.k_nearest_json([0, 0, 0], 1)
    assert text.startswith("[[7,") and text.endswith("]]"), text
    return text[4:-2]


@pytest.mark.parametrize("write", [csv_text, xyz_text, obj_text, animation_json_text])
@pytest.mark.parametrize("value, text", LARGE)
def test_writers_pad_shortest_digits(write, value, text):
    assert write(value) == text
    assert float(text) == value


@pytest.mark.parametrize("value, text", [(v, t) for v, t in LARGE if v > 0 and v < 1e300])
def test_query_template_json_pads_shortest_digits(value, text):
    # Distance from the origin to a point sphere at x = value.
    assert query_json_text(value) == text


@pytest.mark.parametrize(
    "value, text",
    [
        (1e11, "100000000000.0"),
        (-1e11, "-100000000000.0"),
        (123456789.0, "123456790.0"),
        (987654321.0, "987654340.0"),
        (1e12, "1000000000000.0"),
        (16777216.0, "16777216.0"),
        (0.1, "0.1"),
        (1e13, "1e+13"),
    ],
)
def test_debug_draw_colour_uses_float_shortest_digits(value, text):
    d = DrawList()
    d.add_line([0, 0, 0], [1, 0, 0], [value, 0.5, 0, 1])
    assert f'"color":[{text},0.5,0.0,1.0]' in d.to_json()
