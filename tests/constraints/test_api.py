import pytest

import quorvindel
from quorvindel import constraints as c


def test_xpbd_solver_is_not_in_constraints():
    assert not hasattr(c, "XpbdSolver")


def test_joint_is_not_the_rigid_joint():
    rigid = getattr(quorvindel, "rigid", None)
    if rigid is not None and hasattr(rigid, "PyJoint"):
        assert rigid.PyJoint is not c.PyJoint


@pytest.mark.parametrize(
    "cls",
    ["AxisLimits", "PyConstraintSolver", "PyJoint", "PyMotorConstraint", "PyCCDResult",
     "PyControlSystem", "PyFrictionModel", "CachedImpulse", "SolverType", "IslandSleepState"],
)
def test_classes_without_constructor(cls):
    with pytest.raises(TypeError, match=rf"^cannot create 'constraints\.{cls}' instances$"):
        getattr(c, cls)()


@pytest.mark.parametrize(
    "enum, variants",
    [
        (c.SolverType, [("Pgs", 0), ("Tgs", 1), ("Si", 2)]),
        (c.IslandSleepState, [("Awake", 0), ("Sleeping", 1), ("Drowsy", 2)]),
    ],
    ids=["SolverType", "IslandSleepState"],
)
def test_enumerations(enum, variants):
    for name, number in variants:
        v = getattr(enum, name)
        assert int(v) == number
        assert v == number and v == getattr(enum, name)
        assert repr(v) == str(v) == f"{enum.__name__}.{name}"
    first, second = getattr(enum, variants[0][0]), getattr(enum, variants[1][0])
    assert first != second and first != variants[1][1]
    with pytest.raises(TypeError):
        first < second  # noqa: B015


def test_class_docstrings():
    assert c.PyConstraintSolver.__doc__ == "Main constraint solver configuration."
    assert c.PyIsland.__doc__ == "An island groups bodies and constraints that can interact."
    assert c.PyControlSystem.__doc__ == "A simple state-space system: dx/dt = A x + B u, y = C x + D u."
    assert c.PyPbdSolver.__doc__ == "Position-based dynamics (XPBD) solver."
