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


def test_all_lists_every_name_in_registration_order():
    assert vehicle.__all__ == FULL_ORDER
    for name in vehicle.__all__:
        assert hasattr(vehicle, name)
    assert "vehicle" in quorvindel.__all__


def test_top_level_aero_and_buoyancy_registration_order():
    names = quorvindel.__all__
    aero = names.index("AeroCoefficients")
    assert names[aero : aero + 3] == ["AeroCoefficients", "WingParams", "AeroSystem"]
    assert names.index("vehicle") < aero < names.index("BuoyancyWorld")


@pytest.mark.parametrize(
    "cls",
    [
        "PyTireModel", "PyDrivetrain", "PySuspension", "TireModelKind", "DiffType", "SuspensionKind",
        "PyVehicle", "LapStats",
    ],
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
        ("PyVehicle", "Full vehicle state."),
        ("TelemetrySample", "A single telemetry sample."),
        ("LapStats", "Lap statistics derived from telemetry."),
        ("PyTelemetry", "Vehicle telemetry recorder."),
        ("TrackPoint", "A 2D point on the track."),
        ("PyRacingLine", "Racing line optimizer and analyzer."),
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
