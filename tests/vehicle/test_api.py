import pytest

import quorvindel

vehicle = quorvindel.vehicle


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
