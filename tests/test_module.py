import importlib
import importlib.metadata
from pathlib import Path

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


def test_installed_distribution_carries_the_licence():
    """The wheel ships the MIT licence text it declares (checked where the
    module under test is an installed distribution, not a build tree)."""
    try:
        dist = importlib.metadata.distribution("quorvindel")
    except importlib.metadata.PackageNotFoundError:
        pytest.skip("quorvindel is not installed as a distribution here")
    files = dist.files or []
    module = Path(quorvindel.__file__).resolve()
    if not any(Path(dist.locate_file(f)).resolve() == module for f in files):
        pytest.skip("the module under test is not the installed distribution's")
    (licence,) = [f for f in files if f.name == "LICENSE"]
    text = licence.read_text()
    assert text.startswith("MIT License") and "the quorvindel developers" in text
    assert dist.metadata["License"] == "MIT"
