import importlib

import pytest

from quorvindel import geometry, world


def test_submodule_is_attribute_only():
    with pytest.raises(ImportError):
        importlib.import_module("quorvindel.geometry")


def test_namesakes_are_distinct_classes():
    assert geometry.PyAabb is not world.PyAabb
    assert geometry.PyConvexHull is not world.PyConvexHull
    with pytest.raises(TypeError):
        geometry.PyAabb([0, 0, 0], [1, 1, 1]).overlaps(world.PyAabb([0, 0, 0], [1, 1, 1]))
    with pytest.raises(TypeError):
        world.PyAabb([0, 0, 0], [1, 1, 1]).intersects(geometry.PyAabb([0, 0, 0], [1, 1, 1]))


@pytest.mark.parametrize(
    "cls",
    [
        geometry.PyShape,
        geometry.PyConvexHull,
        geometry.PyBvhNode,
        geometry.PyBvh,
        geometry.PyCsg,
        geometry.PyGeometryTransform,
        geometry.PyMeshQuality,
    ],
    ids=lambda c: c.__name__,
)
def test_factory_only_classes_refuse_construction(cls):
    with pytest.raises(TypeError, match=rf"cannot create 'geometry\.{cls.__name__}' instances"):
        cls()


# Lenient point lists in geometry, exactly three numbers in world.
def test_geometry_reads_short_corners_as_zero_and_long_ones_truncated():
    box = geometry.PyAabb([1, 2], [3, 4, 5, 6])
    assert box.get_min() == [0.0, 0.0, 0.0]
    assert box.get_max() == [3.0, 4.0, 5.0]


@pytest.mark.parametrize("corner", [[0, 0], [0, 0, 0, 0]], ids=["two", "four"])
def test_world_requires_exactly_three_numbers(corner):
    with pytest.raises(ValueError, match=rf"expected a sequence of length 3 \(got {len(corner)}\)"):
        world.PyAabb(corner, [1, 1, 1])
    with pytest.raises(ValueError, match="expected a sequence of length 3"):
        world.PySphere.unit().contains_point(corner)
    with pytest.raises(ValueError, match="expected a sequence of length 3"):
        world.PyConvexHull([[0, 0, 0], corner])


@pytest.mark.parametrize("bad", ["abc", 5, None, [1, "x", 2]], ids=["str", "int", "none", "non-number"])
def test_geometry_refuses_non_sequences(bad):
    with pytest.raises(TypeError):
        geometry.PyAabb(bad, [0, 0, 0])
    with pytest.raises(TypeError):
        geometry.py_compute_aabb([bad] if not isinstance(bad, list) else bad)
