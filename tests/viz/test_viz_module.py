import pytest

import quorvindel
from quorvindel import viz


def test_viz_material_is_not_the_world_material():
    assert viz.PyMaterial is not quorvindel.world.PyMaterial


@pytest.mark.parametrize(
    "name", ["PyLight", "PySceneNode", "PyTransferFunction", "TransferPoint", "StressVisOutput", "Streamline"]
)
def test_classes_without_constructor(name):
    with pytest.raises(TypeError, match=rf"cannot create 'viz.{name}' instances"):
        getattr(viz, name)()


@pytest.mark.parametrize(
    "enum, variants",
    [
        (
            viz.ColormapKind,
            ["Viridis", "Plasma", "Magma", "Inferno", "Turbo", "Greys", "RdBu", "Spectral", "Coolwarm", "Hot", "Jet"],
        ),
        (viz.ToneMapping, ["Reinhard", "Aces", "Filmic", "Linear"]),
    ],
)
def test_enumerations(enum, variants):
    name = enum.__name__
    for number, v in enumerate(variants):
        x = getattr(enum, v)
        assert x is getattr(enum, v)
        assert int(x) == number
        assert x == number and x == getattr(enum, v)
        assert repr(x) == str(x) == f"{name}.{v}"
    assert getattr(enum, variants[0]) != getattr(enum, variants[1])


def test_colormap_kind_refuses_a_bare_int():
    with pytest.raises(TypeError):
        viz.PyColormap(0, 0.0, 1.0)


def test_no_readable_attributes():
    c = viz.PyColormap.viridis()
    for obj, attr in [(c, "vmin"), (viz.PyCamera.default_perspective(), "position"), (viz.PyMaterial.red(), "base_color")]:
        assert not hasattr(obj, attr)
