import math

import pytest

from quorvindel import constraints as c

sweep = c.py_solve_pgs_iteration


@pytest.mark.parametrize(
    "row, expected",
    [
        ((0.0, 2.0, 4.0, 0.0, 10.0), 0.5),
        ((0.0, 2.0, 4.0, 0.0, 0.25), 0.25),
        ((0.0, 2.0, 4.0, 1.0, 10.0), 1.0),
        ((0.0, 1e-15, 1e-15, -1e30, 1e30), 1.0),
        ((0.0, -3.0, 1.0, 5.0, 1.0), 1.0),  # inverted bounds: min(hi, max(lo, c))
        ((0.0, 3.0, 1.0, math.nan, math.inf), 3.0),  # a NaN bound is ignored
    ],
    ids=["free", "upper", "lower", "diag-at-threshold", "inverted", "nan-bound"],
)
def test_one_row_sweep(row, expected):
    lam, rhs, diag, lo, hi = row
    out, residual = sweep([lam], [rhs], [diag], [lo], [hi])
    assert out == [expected]
    assert residual == pytest.approx(abs(expected - lam))


@pytest.mark.parametrize("diag", [0.0, 1e-16, -1e-16])
def test_skipped_row_keeps_impulse_and_needs_no_bounds(diag):
    out, residual = sweep([0.7, 0.0], [9.0], [diag, 0.0], [], [])
    assert out == [0.7, 0.0] and residual == 0.0


def test_empty_sweep_and_idempotence():
    assert sweep([], [], [], [], []) == ([], 0.0)
    args = ([0.0, 1.0, 2.0], [2.0, -4.0, 9.0], [4.0, 2.0, 3.0], [0.0, -1.0, 0.0], [10.0, 10.0, 2.5])
    out, residual = sweep(*args)
    assert out == [0.5, -1.0, 2.5]
    assert residual == pytest.approx(math.sqrt(0.25 + 4.0 + 0.25))
    again, residual2 = sweep(out, *args[1:])
    assert again == out and residual2 == 0.0
    # the argument list itself is not changed
    assert args[0] == [0.0, 1.0, 2.0]


def test_nan_propagates():
    out, residual = sweep([0.0], [1.0], [math.nan], [0.0], [1.0])
    assert math.isnan(out[0]) and math.isnan(residual)
    out, _ = sweep([0.0], [math.nan], [1.0], [0.0], [1.0])
    assert math.isnan(out[0])


@pytest.mark.parametrize(
    "args, name",
    [
        (([0.0, 0.0], [1.0, 1.0], [1.0], [0.0, 0.0], [1.0, 1.0]), "diag"),
        (([0.0, 0.0], [1.0], [1.0, 1.0], [0.0, 0.0], [1.0, 1.0]), "rhs"),
        (([0.0, 0.0], [1.0, 1.0], [1.0, 1.0], [0.0], [1.0, 1.0]), "lo"),
        (([0.0, 0.0], [1.0, 1.0], [1.0, 1.0], [0.0, 0.0], [1.0]), "hi"),
    ],
)
def test_short_arrays_raise(args, name):
    with pytest.raises(ValueError, match=rf"^{name} is too short: needs at least 2 values, got 1$"):
        sweep(*args)


def test_jacobian():
    assert c.compute_jacobian([0, 0, 0], [0, 0, 0], [0, 1, 0]) == [0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0]
    j = c.compute_jacobian([1, 0, 0], [0, 0, 0], [0, 1, 0])
    assert j[3:6] == [0, 0, 1]
    j = c.compute_jacobian([0, 0, 0], [1, 0, 0], [0, 2, 0])  # n is not normalised
    assert j[:3] == [0, 2, 0] and j[9:] == [0, 0, -2]
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        c.compute_jacobian([0, 0], [0, 0, 0], [0, 1, 0])


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


@pytest.mark.parametrize(
    "r_a, r_b, n, angular_a, angular_b",
    [
        # Every angular component of both bodies non-zero and distinct.
        ([1, 2, 3], [-4, 5, -6], [7, -8, 9], [42, 12, -22], [3, 6, 3]),
        ([0.5, -1.5, 2.0], [3.0, 0.25, -1.0], [0.48, 0.6, 0.64], [-2.16, 0.64, 1.02], [-0.76, 2.4, -1.68]),
        ([-2, 1, 3], [1, 3, -2], [1, 1, 1], [-2, 5, -3], [-5, 3, 2]),
    ],
)
def test_jacobian_angular_rows_are_lever_cross_normal(r_a, r_b, n, angular_a, angular_b):
    j = c.compute_jacobian(r_a, r_b, n)
    assert j == pytest.approx([*n, *angular_a, *(-x for x in n), *angular_b], abs=1e-15)
    # [n, r_a × n, -n, -(r_b × n)], to the bit.
    assert j == [*map(float, n), *cross(r_a, n), *(-float(x) for x in n), *(-x for x in cross(r_b, n))]


@pytest.mark.parametrize(
    "ma, mb, ia, ib, expected",
    [
        (1.0, 1.0, [0, 0, 0], [0, 0, 0], 0.5),
        (0.0, 0.0, [0, 0, 0], [0, 0, 0], 0.0),
        (-1.0, -1.0, [0, 0, 0], [0, 0, 0], -0.5),
        (1.0, 0.0, [0, 0, 3.0], [0, 0, 0], 0.25),
    ],
)
def test_effective_mass(ma, mb, ia, ib, expected):
    j = c.compute_jacobian([1, 0, 0], [0, 0, 0], [0, 1, 0])  # angular A = (0, 0, 1)
    assert c.compute_effective_mass(ma, mb, ia, ib, j) == expected


def test_effective_mass_needs_twelve_numbers():
    with pytest.raises(ValueError, match=r"expected a sequence of length 12 \(got 3\)"):
        c.compute_effective_mass(1.0, 1.0, [0, 0, 0], [0, 0, 0], [1, 2, 3])


@pytest.mark.parametrize(
    "ln, lt, mu, expected",
    [
        (1.0, [3, 4], 0.5, [0.3, 0.4]),
        (-1.0, [3, 4], 0.5, [0.0, 0.0]),
        (math.nan, [3, 4], 0.5, [0.0, 0.0]),
        (10.0, [3, 4], 0.5, [3.0, 4.0]),
        (1.0, [0, 0], 0.5, [0.0, 0.0]),
        (1.0, [3, 4], -0.5, [-0.3, -0.4]),
    ],
    ids=["scaled", "negative-normal", "nan-normal", "on-cone", "zero", "negative-mu"],
)
def test_clamp_impulse(ln, lt, mu, expected):
    assert c.clamp_impulse(ln, lt, mu) == pytest.approx(expected)


class TestSolver:
    def test_presets(self):
        pgs, tgs = c.PyConstraintSolver.default_pgs(), c.PyConstraintSolver.default_tgs()
        got = [(s.solver_type, s.velocity_iterations, s.position_iterations, s.warm_start,
                s.sor_factor, s.tolerance, s.slop) for s in (pgs, tgs)]
        assert got == [
            (c.SolverType.Pgs, 10, 5, True, 1.0, 1e-4, 0.005),
            (c.SolverType.Tgs, 4, 2, True, 1.3, 1e-4, 0.005),
        ]
        assert tgs.solver_type is c.SolverType.Tgs and int(tgs.solver_type) == 1

    def test_solve(self):
        s = c.PyConstraintSolver.default_pgs()
        assert s.solve([2.0], [4.0], [0.0], [10.0]) == [0.5]
        assert s.solve([2.0], [4.0], [0.0], [0.25]) == [0.25]
        assert s.solve([], [], [], []) == []
        assert s.solve([2.0, 5.0], [0.0, 1.0, 7.0], [0.0, 0.0, 9.0], [9.0, 9.0]) == [0.0, 5.0]

    def test_iteration_budget_and_tolerance(self):
        s = c.PyConstraintSolver.default_pgs()
        s.velocity_iterations = 0
        assert s.solve([2.0, 3.0], [1.0, 1.0], [0.0, 0.0], [9.0, 9.0]) == [0.0, 0.0]
        s.velocity_iterations = 3
        s.tolerance = 0.0
        assert s.solve([2.0], [4.0], [0.0], [10.0]) == [0.5]

    def test_unread_settings_do_not_change_the_result(self):
        s = c.PyConstraintSolver.default_pgs()
        base = s.solve([2.0, -1.0], [4.0, 2.0], [0.0, -1.0], [10.0, 1.0])
        s.sor_factor, s.slop, s.warm_start, s.position_iterations = 1.9, 1.0, False, 99
        s.solver_type = c.SolverType.Si
        assert s.solve([2.0, -1.0], [4.0, 2.0], [0.0, -1.0], [10.0, 1.0]) == base

    def test_short_diag_raises(self):
        s = c.PyConstraintSolver.default_pgs()
        with pytest.raises(ValueError, match="^diag is too short"):
            s.solve([1.0, 1.0], [1.0], [0.0, 0.0], [1.0, 1.0])

    def test_setter_types(self):
        s = c.PyConstraintSolver.default_pgs()
        with pytest.raises(TypeError):
            s.solver_type = 1
        with pytest.raises(OverflowError):
            s.velocity_iterations = -1
        with pytest.raises(OverflowError):
            s.position_iterations = 2**32
        with pytest.raises(TypeError):
            s.warm_start = 1
        s.velocity_iterations = 2**32 - 1
        assert s.velocity_iterations == 4294967295
