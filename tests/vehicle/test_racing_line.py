import math

import pytest

import quorvindel

vehicle = quorvindel.vehicle
TrackPoint = vehicle.TrackPoint
PyRacingLine = vehicle.PyRacingLine


def line(points, width=1.0):
    return PyRacingLine([TrackPoint(x, y, width) for x, y in points])


def test_track_point():
    p = TrackPoint(1.0, 2.0, half_width=3.0)
    assert (p.x, p.y, p.half_width) == (1.0, 2.0, 3.0)
    p.half_width = -1.0
    assert p.half_width == -1.0


def test_construction():
    r = line([(0, 0), (3, 4), (3, 10)])
    assert r.track_length == 11.0
    assert r.sector_boundaries == [0, 1, 2, 2]
    assert r.sector_times == []
    assert r.racing_line == [[0.0, 0.0], [3.0, 4.0], [3.0, 10.0]]
    assert [(p.x, p.y, p.half_width) for p in r.centerline] == [(0, 0, 1), (3, 4, 1), (3, 10, 1)]


@pytest.mark.parametrize("n, boundaries", [(0, [0, 0]), (1, [0, 0]), (2, [0, 1]), (5, [0, 1, 3, 4]), (6, [0, 2, 4, 5])])
def test_sector_boundaries(n, boundaries):
    assert line([(i, 0) for i in range(n)]).sector_boundaries == boundaries


def test_empty_track_length_is_negative_zero():
    for n in (0, 1):
        length = line([(1, 1)] * n).track_length
        assert length == 0.0 and math.copysign(1.0, length) == -1.0


def test_curvature_is_one_over_the_radius():
    # 3-4-5 right triangle: the circumcircle has radius 2.5.
    r = line([(0, 0), (3, 0), (3, 4)])
    assert [r.curvature_at(i) for i in range(4)] == [0.0, 0.4, 0.0, 0.0]
    assert r.total_curvature() == 0.4


@pytest.mark.parametrize("radius", [1.0, 7.5, 120.0])
def test_curvature_on_a_circle(radius):
    n = 36
    pts = [(radius * math.cos(2 * math.pi * k / n), radius * math.sin(2 * math.pi * k / n)) for k in range(n)]
    r = line(pts)
    for i in range(1, n - 1):
        assert r.curvature_at(i) == pytest.approx(1.0 / radius, rel=1e-12)
    assert r.total_curvature() == pytest.approx((n - 2) / radius, rel=1e-12)


@pytest.mark.parametrize(
    "points", [[(0, 0), (1, 1), (2, 2)], [(1, 1), (1, 1), (1, 1)], [(0, 0), (1, 0)], []], ids=["collinear", "same", "two", "none"]
)
def test_degenerate_curvature_is_zero(points):
    r = line(points)
    assert r.curvature_at(1) == 0.0 and r.total_curvature() == 0.0


@pytest.mark.parametrize(
    "width, alpha, middle",
    [(1.0, 1.0, [1.0, 4.0]), (10.0, 1.0, [1.0, 0.0]), (10.0, 0.5, [1.0, 2.5]), (0.0, 1.0, [1.0, 5.0])],
)
def test_optimize_step_stays_within_the_half_width(width, alpha, middle):
    r = PyRacingLine([TrackPoint(0, 0, 1.0), TrackPoint(1, 5, width), TrackPoint(2, 0, 1.0)])
    r.optimize_step(alpha)
    assert r.racing_line == [[0.0, 0.0], middle, [2.0, 0.0]]


def test_step_is_simultaneous():
    # Each point reads its neighbours' old positions.
    r = line([(0, 0), (1, 2), (2, 2), (3, 0)], width=10.0)
    r.optimize_step(1.0)
    assert r.racing_line == [[0.0, 0.0], [1.0, 1.0], [2.0, 1.0], [3.0, 0.0]]


def test_optimize_repeats_and_keeps_the_track_length():
    pts = [(0, 0), (1, 3), (2, -1), (3, 4), (4, 0)]
    a, b = line(pts, 2.0), line(pts, 2.0)
    for _ in range(7):
        a.optimize_step(0.3)
    b.optimize(7, 0.3)
    assert a.racing_line == b.racing_line
    assert b.track_length == line(pts).track_length
    b.optimize(0, 0.3)
    assert b.racing_line == a.racing_line


def test_relaxation_straightens_a_wide_track():
    r = line([(0, 0), (1, 1), (2, 0)], width=10.0)
    before = r.total_curvature()
    r.optimize(20, 0.5)
    assert r.racing_line[1] == [1.0, 0.5**20] and r.total_curvature() < before * 1e-5


@pytest.mark.parametrize("points", [[], [(0, 0)], [(0, 0), (5, 5)]])
def test_short_lines_never_move(points):
    r = line(points)
    r.optimize(3, 1.0)
    assert r.racing_line == [[float(x), float(y)] for x, y in points]


def test_properties_return_copies_and_setters_replace():
    r = line([(0, 0), (1, 5), (2, 0)], width=10.0)
    r.centerline[1].x = 100.0
    r.racing_line[1][0] = 100.0
    r.sector_boundaries.append(9)
    r.sector_times.append(1.0)
    assert r.racing_line[1] == [1.0, 5.0] and r.centerline[1].x == 1.0
    assert r.sector_boundaries == [0, 1, 2, 2] and r.sector_times == []
    r.sector_boundaries = [7, 3]
    r.sector_times = [1.5, 2.5]
    r.track_length = -1.0
    assert (r.sector_boundaries, r.sector_times, r.track_length) == ([7, 3], [1.5, 2.5], -1.0)


def test_conversion_errors():
    r = line([(0, 0), (1, 5), (2, 0)])
    with pytest.raises(TypeError):
        PyRacingLine("abc")
    with pytest.raises(TypeError):
        PyRacingLine([TrackPoint(0, 0, 1), (1, 1, 1)])
    with pytest.raises(OverflowError):
        r.curvature_at(-1)
    with pytest.raises(OverflowError):
        r.optimize(2**32, 0.5)
    with pytest.raises(OverflowError):
        r.sector_boundaries = [1, -2]
    with pytest.raises(TypeError):
        r.optimize_step("x")


def test_many_iterations_end_at_the_fixed_point():
    pts = [(0, 0), (1, 3), (2, -1), (3, 4), (4, 0)]
    a, b = line(pts, 0.5), line(pts, 0.5)
    a.optimize(200, 0.7)
    b.optimize(2**32 - 1, 0.7)  # returns once a step moves nothing
    assert a.racing_line == b.racing_line
    assert b.optimize_step(0.7) is None
