import pytest

import quorvindel

vehicle = quorvindel.vehicle

# The whole submodule in registration order; the assembly classes sit between
# PyWheelDynamics and the functions.
FULL_ORDER = [
    "PacejkaCoeffs", "FialaParams", "TireModelKind", "PyTireModel", "PyTireThermal",
    "EngineCurve", "DiffType", "PyDrivetrain", "PySteering", "TcsState", "AbsState",
    "EscState", "PyStabilityControl", "SuspensionKind", "PySuspension", "PyWheelDynamics",
    "PyVehicle", "TelemetrySample", "LapStats", "PyTelemetry", "TrackPoint", "PyRacingLine",
    "pacejka_fy", "pacejka_fx", "compute_slip_angle", "compute_slip_ratio", "ackermann_angles",
]
COMPONENTS = FULL_ORDER[:16] + FULL_ORDER[22:]


def test_all_lists_the_components_in_registration_order():
    assert set(COMPONENTS) <= set(vehicle.__all__)
    assert vehicle.__all__ == [n for n in FULL_ORDER if n in vehicle.__all__]
    for name in vehicle.__all__:
        assert hasattr(vehicle, name)
    assert "vehicle" in quorvindel.__all__


@pytest.mark.parametrize(
    "cls", ["PyTireModel", "PyDrivetrain", "PySuspension", "TireModelKind", "DiffType", "SuspensionKind"]
)
def test_classes_without_constructor(cls):
    with pytest.raises(TypeError, match=rf"^cannot create 'vehicle\.{cls}' instances$"):
        getattr(vehicle, cls)()


@pytest.mark.parametrize(
    "cls, doc",
    [
        ("PacejkaCoeffs", "Pacejka magic formula tire coefficients."),
        ("TireModelKind", "Tire model selection."),
        ("PyTireThermal", "Three-layer tire thermal model (surface / bulk / carcass)."),
        ("PyStabilityControl", "Vehicle stability control system combining TCS, ABS, and ESC."),
        ("PyWheelDynamics", "State and forces at a single wheel."),
    ],
)
def test_class_docstrings(cls, doc):
    assert getattr(vehicle, cls).__doc__ == doc


@pytest.mark.parametrize(
    "enum, names",
    [
        ("DiffType", ["Open", "Lsd", "Locked"]),
        ("SuspensionKind", ["MacPherson", "DoubleWishbone", "MultiLink", "SpringDamper"]),
    ],
)
def test_enumeration_protocol(enum, names):
    cls = getattr(vehicle, enum)
    for number, name in enumerate(names):
        v = getattr(cls, name)
        assert v is getattr(cls, name)
        assert int(v) == number
        assert repr(v) == str(v) == f"{enum}.{name}"
        assert v == number and v == v and not (v != number)
    assert getattr(cls, names[0]) != getattr(cls, names[1])
    with pytest.raises(TypeError):
        getattr(cls, names[0]) < getattr(cls, names[1])
