import math

import pytest

from quorvindel import viz

K = viz.ColormapKind


def cmap(kind):
    return viz.PyColormap(kind, 0.0, 1.0)


@pytest.mark.parametrize(
    "kind, t, rgb",
    [
        (K.Viridis, 0.0, (0.2665, 0.0038, 0.5305)),
        (K.Viridis, 1.0, (0.2777 - 0.8673 + 0.4756 + 0.2665, -0.0955 + 0.5925 + 0.2843 + 0.0038, 0.0)),
        (K.Plasma, 0.5, (0.5, 1.0, 0.4)),
        (K.Magma, 0.25, (0.275, 0.05625, 0.375)),
        (K.Magma, 0.75, (0.825, 0.50625, 0.375)),
        (K.Inferno, 1.0, (1.0, 0.8, 0.0)),
        (K.Turbo, 0.0, (0.002, 0.0, 1.0)),
        (K.Turbo, 0.5, (0.0, 1.0, 0.001)),
        (K.Turbo, 1.0, (1.0, 0.0, 0.0)),
        (K.Greys, 0.3, (0.3, 0.3, 0.3)),
        (K.RdBu, 0.0, (0.3, 0.3, 1.0)),
        (K.RdBu, 0.5, (1.0, 1.0, 1.0)),
        (K.RdBu, 1.0, (1.0, 0.3, 0.3)),
        (K.Spectral, 0.0, (0.9, 0.9 * 0.1, 0.9 * 0.1)),
        (K.Coolwarm, 0.0, (0.7, 0.7, 0.9)),
        (K.Coolwarm, 0.4999999, (0.3, 0.3, 0.9)),
        (K.Coolwarm, 0.5, (0.9, 0.7, 0.7)),
        (K.Coolwarm, 1.0, (0.9, 0.3, 0.3)),
        (K.Hot, 0.5, (1.0, 0.5, 0.0)),
    ],
    ids=lambda v: str(v) if not isinstance(v, tuple) else None,
)
def test_map_value_table(kind, t, rgb):
    r, g, b, a = cmap(kind).map_value(t)
    assert (r, g, b) == pytest.approx(rgb, abs=1e-6)
    assert a == 1.0


def test_spectral_floor_is_exact():
    # p = v·(1 − s) with v = s = 0.9
    assert cmap(K.Spectral).map_value(0.0)[1] == 0.08999999999999998


@pytest.mark.parametrize("kind", [getattr(K, n) for n in ["Viridis", "Plasma", "Magma", "Inferno", "Turbo",
                                                          "Greys", "RdBu", "Spectral", "Coolwarm", "Hot", "Jet"]])
def test_out_of_range_t_clamps_and_stays_in_unit_range(kind):
    c = cmap(kind)
    assert c.map_value(-0.5) == c.map_value(0.0)
    assert c.map_value(2.0) == c.map_value(1.0)
    for i in range(101):
        col = c.map_value(i / 100)
        assert col[3] == 1.0
        assert all(0.0 <= x <= 1.0 for x in col)


def test_jet_equals_turbo():
    for i in range(50):
        t = i / 49
        assert cmap(K.Jet).map_value(t) == cmap(K.Turbo).map_value(t)


@pytest.mark.parametrize(
    "vmin, vmax, value, expected",
    [
        (0.0, 10.0, 2.5, 0.25),
        (0.0, 10.0, -3.0, 0.0),
        (0.0, 10.0, 30.0, 1.0),
        (10.0, 0.0, 2.5, 0.75),  # reversed range
        (5.0, 5.0, 123.0, 0.5),
        (1.0, 1.0 + 1e-16, 7.0, 0.5),
    ],
)
def test_normalize(vmin, vmax, value, expected):
    assert viz.PyColormap(K.Greys, vmin, vmax).normalize(value) == expected


def test_map_scalar_is_normalize_then_map():
    c = viz.PyColormap(K.Hot, -2.0, 2.0)
    assert c.map_scalar(0.0) == c.map_value(0.5) == [1.0, 0.5, 0.0, 1.0]


@pytest.mark.parametrize("name, kind", [("viridis", K.Viridis), ("plasma", K.Plasma), ("jet", K.Jet)])
def test_presets(name, kind):
    p = getattr(viz.PyColormap, name)()
    assert p.map_value(0.3) == viz.PyColormap(kind, 0.0, 1.0).map_value(0.3)
    assert p.normalize(0.3) == 0.3


def test_default_post_processor_runs_aces_with_gamma():
    pp = viz.PyPostProcessor()
    assert pp.apply_tone_mapping(1.0) == pytest.approx((2.54 / 3.16) ** (1 / 2.2), rel=1e-15)
    assert pp.apply_tone_mapping(1e6) == 1.0  # clamped before gamma
    assert pp.apply_tone_mapping(0.0) == 0.0


@pytest.mark.parametrize("hdr, out", [(2.0, 1.0), (0.5, 0.5), (-1.0, 0.0)])
def test_passthrough(hdr, out):
    assert viz.PyPostProcessor.passthrough().apply_tone_mapping(hdr) == out


def test_tone_mapping_nan_does_not_raise():
    assert math.isnan(viz.PyPostProcessor().apply_tone_mapping(float("nan")))
