import importlib

import pytest

import quorvindel


def test_version_and_all_prefix():
    assert quorvindel.__version__ == "0.1.2"
    assert quorvindel.__all__[0] == "__version__"
    for name in quorvindel.__all__:
        assert hasattr(quorvindel, name), name


def test_docstring_aligns_em_dashes_in_column_22():
    lines = quorvindel.__doc__.split("\n")
    assert len(lines) == 7
    assert lines[:3] == ["Quorvindel Python extension module.", "", "Exposes the following classes:"]
    names = ["SimConfig", "RigidBodyConfig", "ContactResult", "PhysicsWorld"]
    for line, name in zip(lines[3:], names):
        assert line.startswith(f"- `{name}`")
        assert line.index("\u2014") == 21
    assert not quorvindel.__doc__.endswith("\n")


def test_world_is_an_attribute_not_an_importable_module():
    from quorvindel import world

    assert world is quorvindel.world
    assert world.__name__ == "world"
    assert world.__doc__ is None
    assert "world" in quorvindel.__all__
    with pytest.raises(ImportError):
        importlib.import_module("quorvindel.world")


def test_world_functions_close_the_world_all():
    assert quorvindel.world.__all__[-5:] == [
        "quat_normalize",
        "quat_mul",
        "quat_conjugate",
        "quat_rotate_vec",
        "quat_from_axis_angle",
    ]
