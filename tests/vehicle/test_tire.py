import math

import pytest

from quorvindel import vehicle

PacejkaCoeffs = vehicle.PacejkaCoeffs
FialaParams = vehicle.FialaParams
TireModelKind = vehicle.TireModelKind
PyTireModel = vehicle.PyTireModel


def magic(x, b, c, d, e):
    s = math.atan(x * b)
    phi = s * (e / b) + (1.0 - e) * x
    return math.sin(math.atan(phi * b) * c) * d


@pytest.mark.parametrize(
    "preset, coeffs",
    [
        ("road_lateral", (10.0, 1.9, 1.0, 0.97)),
        ("slick_lateral", (12.0, 2.0, 1.4, 0.95)),
        ("road_longitudinal", (11.0, 1.65, 1.0, 0.0)),
    ],
)
def test_coefficient_presets(preset, coeffs):
    k = getattr(PacejkaCoeffs, preset)()
    assert (k.b, k.c, k.d, k.e) == coeffs


@pytest.mark.parametrize("x", [-0.3, -0.01, 0.0, 1e-6, 0.05, 0.2, 1.5])
def test_module_functions_follow_the_magic_formula_order(x):
    assert vehicle.pacejka_fy(x, 10.0, 1.9, 1.0, 0.97) == magic(x * 57.29577951308232, 10.0, 1.9, 1.0, 0.97)
    assert vehicle.pacejka_fx(x, 11.0, 1.65, 1.0, 0.0) == magic(x * 100.0, 11.0, 1.65, 1.0, 0.0)


@pytest.mark.parametrize("preset, lat", [("road_pacejka", (10.0, 1.9, 1.0, 0.97)), ("slick_pacejka", (12.0, 2.0, 1.4, 0.95))])
@pytest.mark.parametrize("alpha, kappa, fz", [(0.05, 0.1, 400.0), (-0.2, -0.03, 3678.75), (0.0, 0.0, 400.0), (0.01, 0.5, -10.0)])
def test_compute_forces_is_bit_equal_to_the_module_functions(preset, lat, alpha, kappa, fz):
    tire = getattr(PyTireModel, preset)(0.33)
    fx, fy = tire.compute_forces(alpha, kappa, fz)
    assert fy == vehicle.pacejka_fy(alpha, *lat) * fz
    assert fx == vehicle.pacejka_fx(kappa, 11.0, 1.65, 1.0, 0.0) * fz
    # no load sensitivity: doubling the load doubles both forces exactly
    assert tire.compute_forces(alpha, kappa, 2 * fz) == (2 * fx, 2 * fy)


def test_road_tire_preset_and_signs():
    tire = PyTireModel.road_pacejka(0.33)
    assert (tire.radius, tire.width, tire.unloaded_radius) == (0.33, 0.225, 0.33)
    assert PyTireModel.slick_pacejka(0.3).width == 0.3
    assert tire.compute_forces(0.0, 0.0, 400.0) == (0.0, 0.0)
    fx, fy = tire.compute_forces(0.05, -0.1, 400.0)
    assert fy > 0 and fx < 0


def test_zero_stiffness_factor_gives_nan():
    assert math.isnan(vehicle.pacejka_fy(0.1, 0.0, 1.9, 1.0, 0.97))
    assert math.isnan(vehicle.pacejka_fx(0.0, 0.0, 1.65, 1.0, 0.0))


@pytest.mark.parametrize(
    "alpha, fz, expected",
    [
        (0.1, 40.0, -40.0),  # saturated
        (0.01, 40.0, -8.0),  # linear
        (-0.1, 40.0, 40.0),
        (0.01, -40.0, 40.0),  # a negative limit always saturates, sign flipped
        (-0.0, 40.0, 0.0),
    ],
)
def test_fiala_lateral_force(alpha, fz, expected):
    assert FialaParams(800.0, 1.0).lateral_force(alpha, fz) == expected


def test_fiala_saturation_sign_follows_the_sign_bit():
    # a = 0.0 * -800 = -0.0 and a negative limit: sign bit set -> -L
    assert FialaParams(800.0, 1.0).lateral_force(0.0, -40.0) == 40.0
    assert math.copysign(1.0, FialaParams(800.0, 1.0).lateral_force(0.0, -40.0)) == 1.0
    assert FialaParams(-800.0, 1.0).lateral_force(0.0, -40.0) == -40.0
    # a NaN limit fails the comparison: the unsaturated force passes through
    assert FialaParams(800.0, float("nan")).lateral_force(0.1, 40.0) == -80.0


@pytest.mark.parametrize(
    "vy, vx, expected",
    [(1.0, 5e-5, 0.0), (1.0, -5e-5, 0.0), (1.0, 10.0, math.atan(-0.1)), (1.0, -10.0, math.atan(0.1)), (0.0, 1e-4, 0.0)],
)
def test_compute_slip_angle(vy, vx, expected):
    assert vehicle.compute_slip_angle(vy, vx) == expected


@pytest.mark.parametrize(
    "wheel, car, expected",
    [
        (0.0, 0.0, 0.0),
        (10.0, 0.0, 1.0),
        (0.0, 10.0, -1.0),
        (11.0, 10.0, 1.0 / 11.0),
        (1e-5, 0.0, 1e-5 / 1e-4),
        (float("nan"), 10.0, float("nan")),
    ],
)
def test_compute_slip_ratio(wheel, car, expected):
    got = vehicle.compute_slip_ratio(wheel, car)
    assert got == expected or (math.isnan(got) and math.isnan(expected))


class TestTireModelKind:
    def test_variants_are_subclasses_reached_through_the_base(self):
        for name in ("Pacejka", "Fiala", "Linear"):
            cls = getattr(TireModelKind, name)
            assert issubclass(cls, TireModelKind)
            assert cls.__name__ == name
            assert cls.__qualname__ == f"TireModelKind.{name}"
            assert not hasattr(vehicle, name)
        assert TireModelKind.Pacejka.__doc__.split("\n")[0] == "Pacejka(lateral, longitudinal)"

    @pytest.mark.parametrize(
        "name, args",
        [
            ("Pacejka", ("lateral", "longitudinal")),
            ("Fiala", ("_0",)),
            ("Linear", ("cornering_stiffness", "longitudinal_stiffness")),
        ],
    )
    def test_match_args(self, name, args):
        assert getattr(TireModelKind, name).__match_args__ == args

    def test_pattern_matching(self):
        kinds = [
            TireModelKind.Pacejka(PacejkaCoeffs.road_lateral(), PacejkaCoeffs.road_longitudinal()),
            TireModelKind.Fiala(FialaParams(800.0, 1.1)),
            TireModelKind.Linear(5.0, 6.0),
        ]
        seen = []
        for k in kinds:
            match k:
                case TireModelKind.Pacejka(lat, lon):
                    seen.append((lat.b, lon.b))
                case TireModelKind.Fiala(p):
                    seen.append(p.mu)
                case TireModelKind.Linear(cornering_stiffness=c, longitudinal_stiffness=s):
                    seen.append((c, s))
        assert seen == [(10.0, 11.0), 1.1, (5.0, 6.0)]

    def test_fiala_is_tuple_like(self):
        f = TireModelKind.Fiala(FialaParams(1.0, 2.0))
        assert len(f) == 1
        item = f[0]
        assert (item.cornering_stiffness, item.mu) == (1.0, 2.0)
        item.mu = 9.0
        assert f[0].mu == 2.0 and f._0.mu == 2.0
        with pytest.raises(IndexError, match="^tuple index out of range$"):
            f[1]
        with pytest.raises(OverflowError):
            f[-1]

    def test_values_are_copies_and_immutable(self):
        lat = PacejkaCoeffs(1.0, 2.0, 3.0, 4.0)
        k = TireModelKind.Pacejka(lat, PacejkaCoeffs.road_longitudinal())
        lat.b = 100.0
        assert k.lateral.b == 1.0
        k.lateral.b = 50.0
        assert k.lateral.b == 1.0
        with pytest.raises(AttributeError):
            k.lateral = lat
        lin = TireModelKind.Linear(5.0, 6.0)
        with pytest.raises(AttributeError):
            lin.cornering_stiffness = 1.0

    def test_wrong_argument_classes(self):
        with pytest.raises(TypeError):
            TireModelKind.Pacejka(FialaParams(1.0, 2.0), PacejkaCoeffs.road_lateral())
        with pytest.raises(TypeError):
            TireModelKind.Fiala(PacejkaCoeffs.road_lateral())
        with pytest.raises(TypeError):
            TireModelKind.Linear("a", 1.0)
        with pytest.raises(TypeError):
            TireModelKind.Linear(1.0)
