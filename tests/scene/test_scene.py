import json
import math

import pytest

from quorvindel import SceneBuilder, SceneDescription

MINIMAL = '{"version": 1, "name": "m", "gravity": [0, -9.81, 0], "dt": 0.01}'


def scene_with(bodies="[]", constraints="[]"):
    return (
        '{"version": 1, "name": "s", "gravity": [0, 0, 0], "dt": 0.5, '
        f'"bodies": {bodies}, "constraints": {constraints}}}'
    )


def body_with(shape):
    return scene_with(bodies=f'[{{"id": "b", "shape": {shape}, "position": [0, 0, 0]}}]')


def constraint_with(kind):
    return scene_with(constraints=f'[{{"id": "c", "kind": {kind}, "body_a": "a", "body_b": "b"}}]')


def parsed(desc):
    return json.loads(desc.to_json())


# --- builder ----------------------------------------------------------------

EMPTY_DEMO_JSON = """{
  "version": 1,
  "name": "demo",
  "gravity": [
    0.0,
    -9.81,
    0.0
  ],
  "dt": 0.016666666666666666,
  "substeps": 4,
  "bodies": [],
  "constraints": []
}"""


def test_builder_defaults():
    d = SceneBuilder("demo").build()
    assert (d.body_count(), d.constraint_count(), d.static_body_count(), d.dynamic_body_count()) == (0, 0, 0, 0)
    assert d.body_ids() == []
    assert d.summary() == (
        'SceneDescription { name="demo", bodies=0 (static=0, dynamic=0), constraints=0, dt=0.0167s }'
    )
    assert d.to_json() == EMPTY_DEMO_JSON


SPHERE_AND_PLANE_BODIES = """  "bodies": [
    {
      "id": "ball",
      "shape": {
        "type": "sphere",
        "radius": 0.5
      },
      "position": [
        1.0,
        2.0,
        3.0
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
        0.0
      ],
      "is_static": false,
      "material": {
        "density": 1000.0,
        "restitution": 0.3,
        "friction": 0.5,
        "dynamic_friction": null,
        "linear_damping": 0.0,
        "angular_damping": 0.0
      },
      "tags": []
    },
    {
      "id": "floor",
      "shape": {
        "type": "plane",
        "normal": [
          0.0,
          1.0,
          0.0
        ]
      },
      "position": [
        0.0,
        0.0,
        0.0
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
        0.0
      ],
      "is_static": true,
      "material": {
        "density": 0.0,
        "restitution": 0.0,
        "friction": 0.8,
        "dynamic_friction": null,
        "linear_damping": 0.0,
        "angular_damping": 0.0
      },
      "tags": [
        "ground"
      ]
    }
  ],"""


def test_sphere_and_ground_plane():
    b = SceneBuilder("demo")
    b.add_sphere("ball", 1, 2, 3, 0.5, False)  # integers are accepted as floats
    b.add_ground_plane("floor")
    d = b.build()
    assert (d.body_count(), d.static_body_count(), d.dynamic_body_count()) == (2, 1, 1)
    assert d.body_ids() == ["ball", "floor"]
    assert SPHERE_AND_PLANE_BODIES in d.to_json()


def test_static_sphere_gets_ground_material_without_tags():
    b = SceneBuilder("s")
    b.add_sphere(id="rock", x=0.0, y=0.0, z=0.0, radius=1.0, is_static=True)
    body = parsed(b.build())["bodies"][0]
    assert body["is_static"] is True
    assert body["material"] == {
        "density": 0.0, "restitution": 0.0, "friction": 0.8,
        "dynamic_friction": None, "linear_damping": 0.0, "angular_damping": 0.0,
    }
    assert body["tags"] == []


def test_setters_keep_last_value_and_accept_any_dt():
    b = SceneBuilder("s")
    b.with_gravity(1, 2, 3)
    b.with_gravity(0.0, -1.62, 0.0)
    b.with_dt(0.0)
    b.with_dt(-1.0)
    doc = parsed(b.build())
    assert doc["gravity"] == [0.0, -1.62, 0.0]
    assert doc["dt"] == -1.0


@pytest.mark.parametrize("dt", [math.inf, -math.inf, math.nan])
def test_non_finite_dt_is_written_as_null_and_cannot_be_read_back(dt):
    b = SceneBuilder("s")
    b.with_dt(dt)
    text = b.build().to_json()
    assert '"dt": null,' in text
    with pytest.raises(ValueError, match=r"^invalid type: null, expected f64 at line 9 column 12$"):
        SceneDescription.from_json(text)


def test_nan_position_is_written_as_null():
    b = SceneBuilder("s")
    b.add_sphere("a", math.nan, 0.0, 0.0, 1.0, False)
    text = b.build().to_json()
    assert parsed_text(text)["bodies"][0]["position"] == [None, 0.0, 0.0]
    with pytest.raises(ValueError, match=r"^invalid type: null, expected f64 at line \d+ column \d+$"):
        SceneDescription.from_json(text)


def parsed_text(text):
    return json.loads(text)


def test_consumed_builder_refuses_every_call():
    b = SceneBuilder("s")
    b.add_sphere("a", 0, 0, 0, 1, False)
    d = b.build()
    before = d.to_json()
    calls = [
        lambda: b.build(),
        lambda: b.with_dt(0.5),
        lambda: b.with_gravity(0, 0, 0),
        lambda: b.add_sphere("b", 0, 0, 0, 1, True),
        lambda: b.add_ground_plane("g"),
    ]
    for call in calls:
        with pytest.raises(RuntimeError, match=r"^SceneBuilder already consumed$"):
            call()
    # Conversion errors still come first.
    with pytest.raises(TypeError):
        b.with_dt("fast")
    assert d.to_json() == before


@pytest.mark.parametrize(
    "call",
    [
        lambda b: b.add_sphere("a", 0.0, 0.0, 0.0, 1.0, 1),
        lambda b: b.add_sphere(5, 0.0, 0.0, 0.0, 1.0, False),
        lambda b: b.add_sphere("a", "0", 0.0, 0.0, 1.0, False),
        lambda b: b.add_ground_plane(None),
        lambda b: SceneBuilder(3),
    ],
    ids=["int-is-static", "int-id", "str-coordinate", "none-id", "int-name"],
)
def test_argument_types(call):
    b = SceneBuilder("s")
    with pytest.raises(TypeError):
        call(b)
    assert b.build().body_count() == 0


def test_description_has_no_constructor():
    with pytest.raises(TypeError, match=r"cannot create 'quorvindel\.SceneDescription' instances"):
        SceneDescription()


def test_body_ids_keep_duplicates_and_order():
    b = SceneBuilder("s")
    for name in ["x", "y", "x"]:
        b.add_ground_plane(name)
    assert b.build().body_ids() == ["x", "y", "x"]


# --- summary ----------------------------------------------------------------

@pytest.mark.parametrize(
    "name, shown",
    [
        ("a", '"a"'),
        ('say "hi"', r'"say \"hi\""'),
        ("back\\slash", r'"back\\slash"'),
        ("t\tr\rn\nz\0", r'"t\tr\rn\nz\0"'),
        ("bell\x07del\x7f", r'"bell\u{7}del\u{7f}"'),
        ("e\u0301", r'"e\u{301}"'),
        ("zero\u200bwidth", r'"zero\u{200b}width"'),
        ("été 日本 😀", '"été 日本 😀"'),
    ],
)
def test_summary_quotes_the_name(name, shown):
    assert SceneBuilder(name).build().summary().startswith(f"SceneDescription {{ name={shown}, ")


def test_summary_counts_and_rounding():
    doc = scene_with(
        bodies='[["a", ["sphere", 1], [0, 0, 0]], ["b", ["sphere", 1], [0, 0, 0], [0, 0, 0, 1], [0, 0, 0],'
        ' [0, 0, 0], true], ["c", ["box", [1, 1, 1]], [0, 0, 0]]]',
        constraints='[["j1", ["fixed"], "a", "b"], ["j2", ["ball"], "b", "c"]]',
    ).replace('"name": "s"', '"name": "a"').replace('"dt": 0.5', '"dt": 0.01')
    d = SceneDescription.from_json(doc)
    assert d.summary() == (
        'SceneDescription { name="a", bodies=3 (static=1, dynamic=2), constraints=2, dt=0.0100s }'
    )
    negative_zero = SceneDescription.from_json(MINIMAL.replace('"dt": 0.01', '"dt": -0.0'))
    assert negative_zero.summary().endswith("dt=-0.0000s }")


# --- reading ------------------------------------------------------------------

def test_minimal_document_takes_the_defaults():
    d = SceneDescription.from_json(MINIMAL)
    doc = parsed(d)
    assert doc["substeps"] == 4 and doc["bodies"] == [] and doc["constraints"] == []


def test_minimal_body_takes_the_defaults():
    d = SceneDescription.from_json(body_with('{"type": "sphere", "radius": 1}'))
    body = parsed(d)["bodies"][0]
    assert body["rotation"] == [0.0, 0.0, 0.0, 1.0]
    assert body["velocity"] == body["angular_velocity"] == [0.0, 0.0, 0.0]
    assert body["is_static"] is False
    assert body["material"] == {
        "density": 1000.0, "restitution": 0.3, "friction": 0.5,
        "dynamic_friction": None, "linear_damping": 0.0, "angular_damping": 0.0,
    }
    assert body["tags"] == []


def test_integers_read_as_floats_and_unknown_keys_are_skipped():
    text = MINIMAL.replace('"dt": 0.01', '"dt": 1, "Version": 2, "extra": {"deep": [1, [null, {"x": 1e999}]]}')
    doc = parsed(SceneDescription.from_json(text))
    assert doc["dt"] == 1.0 and doc["version"] == 1
    assert '"dt": 1.0,' in SceneDescription.from_json(text).to_json()


@pytest.mark.parametrize(
    "shape, expected",
    [
        ('{"radius": 2, "type": "sphere"}', {"type": "sphere", "radius": 2.0}),
        ('{"type": "box", "half_extents": [1, 2, 3]}', {"type": "box", "half_extents": [1.0, 2.0, 3.0]}),
        ('["capsule", 0.5, 1.0]', {"type": "capsule", "radius": 0.5, "half_height": 1.0}),
        ('{"half_height": 2, "radius": 1, "type": "cylinder", "x": 0}',
         {"type": "cylinder", "radius": 1.0, "half_height": 2.0}),
        ('["plane", [0, 0, 1]]', {"type": "plane", "normal": [0.0, 0.0, 1.0]}),
    ],
    ids=["type-last", "box", "array-capsule", "unknown-key", "array-plane"],
)
def test_shape_forms(shape, expected):
    assert parsed(SceneDescription.from_json(body_with(shape)))["bodies"][0]["shape"] == expected


@pytest.mark.parametrize(
    "kind, expected",
    [
        ('["fixed"]', {"type": "fixed"}),
        ('{"type": "fixed", "axis": [1, 0, 0]}', {"type": "fixed"}),
        ('{"type": "hinge", "axis": [0, 1, 0]}', {"type": "hinge", "axis": [0.0, 1.0, 0.0], "limits": None}),
        ('{"type": "hinge", "axis": [0, 1, 0], "limits": null}',
         {"type": "hinge", "axis": [0.0, 1.0, 0.0], "limits": None}),
        ('["slider", [1, 0, 0], [2, -1]]', {"type": "slider", "axis": [1.0, 0.0, 0.0], "limits": [2.0, -1.0]}),
        ('["ball"]', {"type": "ball", "limit_angle": None}),
        ('{"limit_angle": 0.5, "type": "ball"}', {"type": "ball", "limit_angle": 0.5}),
        ('["distance", 2]', {"type": "distance", "target": 2.0, "stiffness": None}),
        ('{"type": "distance", "target": 2, "stiffness": 10}', {"type": "distance", "target": 2.0, "stiffness": 10.0}),
    ],
)
def test_constraint_kind_forms(kind, expected):
    c = parsed(SceneDescription.from_json(constraint_with(kind)))["constraints"][0]
    assert c["kind"] == expected
    assert (c["anchor_a"], c["anchor_b"], c["break_force"]) == ([0.0, 0.0, 0.0], [0.0, 0.0, 0.0], None)


def test_array_forms_of_every_record():
    text = (
        '[7, "arr", [0, -1, 0], 0.25, 2,'
        ' [["b", ["sphere", 1], [1, 2, 3], [0, 0, 0, 1], [0, 0, 0], [0, 0, 0], true, [1, 0.5, 0.25, 0.2], ["x"]]],'
        ' [["c", ["ball", 0.3], "b", "b", [1, 1, 1], [0, 0, 0], 100]]]'
    )
    doc = parsed(SceneDescription.from_json(text))
    assert (doc["version"], doc["name"], doc["dt"], doc["substeps"]) == (7, "arr", 0.25, 2)
    body = doc["bodies"][0]
    assert body["material"] == {
        "density": 1.0, "restitution": 0.5, "friction": 0.25,
        "dynamic_friction": 0.2, "linear_damping": 0.0, "angular_damping": 0.0,
    }
    assert body["tags"] == ["x"] and body["is_static"] is True
    assert doc["constraints"][0]["break_force"] == 100.0


FULL_SCENE = scene_with(
    bodies=(
        '[{"id": "box", "shape": {"type": "box", "half_extents": [0.5, 1e-7, 1e16]}, "position": [1, 2, 3],'
        ' "rotation": [0.1, 0.2, 0.3, 0.9], "velocity": [-1.5, 0, 2], "angular_velocity": [0, 3.25, 0],'
        ' "is_static": false, "material": {"density": 7.5, "restitution": 0.1, "friction": 0.9,'
        ' "dynamic_friction": 0.7, "linear_damping": 0.01, "angular_damping": 0.02}, "tags": ["a", "b \\"q\\""]},'
        ' {"id": "cap", "shape": ["capsule", 0.25, 0.75], "position": [0, 0, 0]},'
        ' {"id": "cyl", "shape": ["cylinder", 1, 2], "position": [0, 0, 0]}]'
    ),
    constraints=(
        '[{"id": "h", "kind": {"type": "hinge", "axis": [0, 0, 1], "limits": [-1, 1]}, "body_a": "box",'
        ' "body_b": "cap", "anchor_a": [1, 0, 0], "anchor_b": [0, 1, 0], "break_force": 1000},'
        ' {"id": "s", "kind": ["slider", [1, 0, 0]], "body_a": "cap", "body_b": "cyl"},'
        ' {"id": "d", "kind": ["distance", 1.5, 20], "body_a": "box", "body_b": "cyl"},'
        ' {"id": "f", "kind": ["fixed"], "body_a": "box", "body_b": "box"}]'
    ),
)


def test_round_trip_keeps_the_text():
    first = SceneDescription.from_json(FULL_SCENE).to_json()
    second = SceneDescription.from_json(first)
    assert second.to_json() == first
    assert second.summary() == SceneDescription.from_json(FULL_SCENE).summary()
    assert second.body_ids() == ["box", "cap", "cyl"]
    assert "1e-7" in first and "1e+16" in first
    assert '"b \\"q\\""' in first


def test_round_trip_of_a_built_scene():
    b = SceneBuilder("built")
    b.with_gravity(0.0, -3.7, 0.1)
    b.with_dt(0.004)
    b.add_sphere("s", 0.1, 0.2, 0.3, 0.05, False)
    b.add_ground_plane("g")
    text = b.build().to_json()
    assert SceneDescription.from_json(text).to_json() == text


# Every reading failure: the first problem met, placed where reading stopped.
# The column is the end of `anchor` in the text (the end of the text when
# the anchor is None).
ERRORS = [
    ('{"version": 1, "name": "a", "gravity": [0, 0, 0]}', "missing field `dt`", None),
    ('{"name": "a"}', "missing field `version`", None),
    ('{"Version": 1, "name": "a", "gravity": [0, 0, 0], "dt": 1}', "missing field `version`", None),
    ('{"version": 1, "version": 1}', "duplicate field `version`", '{"version": 1, "version"'),
    (MINIMAL.replace("}", ', "substeps": -1}'), "invalid value: integer `-1`, expected u32", '"substeps": -1'),
    (MINIMAL.replace("}", ', "substeps": 4.0}'), "invalid type: floating point `4.0`, expected u32",
     '"substeps": 4.0'),
    (MINIMAL.replace('"version": 1', '"version": 4294967296'),
     "invalid value: integer `4294967296`, expected u32", '"version": 4294967296'),
    (MINIMAL.replace('"name": "m"', '"name": 5'), "invalid type: integer `5`, expected a string", '"name": 5'),
    (MINIMAL.replace("[0, -9.81, 0]", "[0, 1]"), "invalid length 2, expected an array of length 3",
     '"gravity": [0, 1]'),
    (MINIMAL.replace("[0, -9.81, 0]", "[0, 1, 2, 3]"), "trailing characters", '"gravity": [0, 1, 2, 3'),
    (MINIMAL + " x", "trailing characters", None),
    ('[1, "a", [0, 0, 0]]', "invalid length 3, expected struct SceneDescription with 7 elements", None),
    ('[1, "a", [0, 0, 0], 1, 4, [], [], 0]', "trailing characters", "[], [], 0"),
    ("null", "invalid type: null, expected struct SceneDescription", None),
    ('"scene"', 'invalid type: string "scene", expected struct SceneDescription', None),
    ("", "EOF while parsing a value", None),
    (scene_with(bodies="{}"), "invalid type: map, expected a sequence", '"bodies": '),
    (scene_with(bodies="[5]"), "invalid type: integer `5`, expected struct SceneBody", '"bodies": [5'),
    (scene_with(bodies='[["b", ["sphere", 1]]]'), "invalid length 2, expected struct SceneBody with 9 elements",
     '["b", ["sphere", 1]]'),
    (body_with('"sphere"'), 'invalid type: string "sphere", expected internally tagged enum SceneShape',
     '"shape": "sphere"'),
    (body_with('{"type": "Sphere"}'),
     "unknown variant `Sphere`, expected one of `sphere`, `box`, `capsule`, `cylinder`, `plane`",
     '"type": "Sphere"'),
    (body_with('{"radius": 1}'), "missing field `type`", '{"radius": 1}'),
    (body_with("[]"), "missing field `type`", '"shape": []'),
    (body_with('{"type": "sphere", "type": "box"}'), "duplicate field `type`", '"type": "sphere", "type"'),
    (body_with('{"type": "sphere"}'), "missing field `radius`", '{"type": "sphere"}'),
    # In the array form of a body the reader has also passed the comma after the shape.
    (scene_with(bodies='[["b", ["sphere", "x"], [0, 0, 0]]]'), 'invalid type: string "x", expected f64',
     '["sphere", "x"], '),
    (body_with('["sphere"]'), "invalid length 0, expected struct variant SceneShape::Sphere with 1 element",
     '["sphere"]'),
    (body_with('["capsule", 1]'),
     "invalid length 1, expected struct variant SceneShape::Capsule with 2 elements", '["capsule", 1]'),
    (body_with('["capsule", 1, 2, 3]'), "invalid length 3, expected 2 elements in sequence",
     '["capsule", 1, 2, 3]'),
    (body_with('{"type": "box", "half_extents": [1, 1]}'), "invalid length 2, expected an array of length 3",
     '"half_extents": [1, 1]}'),
    (body_with('{"type": "plane", "normal": null}'), "invalid type: null, expected an array of length 3",
     '"normal": null}'),
    (scene_with(bodies='[{"id": "b", "shape": ["sphere", 1], "position": [0, 0, 0], "material": null}]'),
     "invalid type: null, expected struct SceneMaterial", '"material": null'),
    (scene_with(bodies='[{"id": "b", "shape": ["sphere", 1], "position": [0, 0, 0],'
                       ' "material": {"density": 1, "restitution": 0}}]'),
     "missing field `friction`", '"restitution": 0}'),
    (scene_with(bodies='[{"id": "b", "shape": ["sphere", 1], "position": [0, 0, 0], "is_static": 1}]'),
     "invalid type: integer `1`, expected a boolean", '"is_static": 1'),
    (scene_with(bodies='[{"id": "b", "shape": ["sphere", 1], "position": [0, 0, 0], "tags": ["a", 1]}]'),
     "invalid type: integer `1`, expected a string", '["a", 1'),
    (scene_with(bodies='[{"id": null, "shape": ["sphere", 1], "position": [0, 0, 0]}]'),
     "invalid type: null, expected a string", '"id": null'),
    (constraint_with('["fixed", 1]'), "invalid length 1, expected 0 elements in sequence", '["fixed", 1]'),
    (constraint_with('{"type": "hinge"}'), "missing field `axis`", '{"type": "hinge"}'),
    (constraint_with('["hinge", [1, 0, 0], [1]]'), "invalid length 1, expected a tuple of size 2",
     '["hinge", [1, 0, 0], [1]]'),
    (constraint_with('["distance"]'),
     "invalid length 0, expected struct variant SceneConstraintKind::Distance with 2 elements", '["distance"]'),
    (constraint_with('{"type": "weld"}'),
     "unknown variant `weld`, expected one of `fixed`, `hinge`, `ball`, `slider`, `distance`", '"type": "weld"'),
    (constraint_with("7"), "invalid type: integer `7`, expected internally tagged enum SceneConstraintKind",
     '"kind": 7'),
    (scene_with(constraints='[{"id": "c", "kind": ["fixed"], "body_a": "a"}]'), "missing field `body_b`",
     '"body_a": "a"}'),
    (scene_with(constraints='[["c", ["fixed"], "a"]]'),
     "invalid length 3, expected struct SceneConstraint with 7 elements", '["c", ["fixed"], "a"]'),
    (MINIMAL.replace('"dt": 0.01', '"dt": 1e999'), "number out of range", '"dt": 1e999'),
    (MINIMAL.replace('"m"', '"m\\q"'), "invalid escape", '"m\\q'),
    ('{"x": ' + "[" * 127 + "]" * 127 + "}", "recursion limit exceeded", '{"x": ' + "[" * 127),
]


@pytest.mark.parametrize("text, message, anchor", ERRORS, ids=[m[:60] for _, m, _ in ERRORS])
def test_reading_errors(text, message, anchor):
    column = len(text) if anchor is None else text.index(anchor) + len(anchor)
    with pytest.raises(ValueError) as info:
        SceneDescription.from_json(text)
    assert str(info.value) == f"{message} at line 1 column {column}"


def test_error_position_counts_lines():
    text = '{\n  "version": 1,\n  "name": "m",\n  "gravity": [0, 0],\n  "dt": 1\n}'
    with pytest.raises(ValueError, match=r"^invalid length 2, expected an array of length 3 at line 4 column 19$"):
        SceneDescription.from_json(text)


def test_depth_127_is_accepted():
    text = MINIMAL.replace("}", ', "x": ' + "[" * 126 + "]" * 126 + "}")
    assert SceneDescription.from_json(text).body_count() == 0


def test_from_json_argument_type():
    with pytest.raises(TypeError):
        SceneDescription.from_json(b"{}")
