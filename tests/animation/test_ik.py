import json
import math

import pytest

from quorvindel import IkChain

PI = math.pi


def two(cone=PI, l1=1.0, l2=1.0, root=(0.0, 0.0, 0.0)):
    return IkChain(list(root), [(l1, cone, 0.0), (l2, cone, 0.0)])


def solve(chain, target, method="fabrik"):
    text = getattr(chain, f"solve_{method}_json")(target)
    result = json.loads(text)
    assert list(result) == ["converged", "iterations", "positions", "residual"]
    assert result["positions"] == chain.joint_world_positions()
    return result


def dist(a, b):
    return math.dist(a, b)


def test_new_chain_hangs_down():
    c = two()
    assert c.joint_world_positions() == [[0.0, 0.0, 0.0], [0.0, -1.0, 0.0], [0.0, -2.0, 0.0]]
    assert c.total_reach() == 2.0 and c.segment_count() == 2
    c = IkChain(root=[1, 2, 3], segments=[(0.5, 0.1, 7.0), (-1.0, 0.0, 0.0), (2.0, 4.0, 0.0)])
    assert c.joint_world_positions() == [[1, 2, 3], [1, 1.5, 3], [1, 2.5, 3], [1, 0.5, 3]]
    assert c.total_reach() == 1.5


def test_empty_chain():
    c = IkChain([1, 0, 0], [])
    assert math.copysign(1.0, c.total_reach()) == -1.0 and c.total_reach() == 0.0
    assert c.segment_count() == 0
    assert c.joint_world_positions() == [[1.0, 0.0, 0.0]]
    assert c.solve_fabrik_json([4, 4, 0]) == '{"converged":false,"iterations":0,"positions":[[1.0,0.0,0.0]],"residual":5.0}'
    assert c.solve_two_bone_json([4, 4, 0]) == '{"converged":false,"iterations":0,"positions":[[1.0,0.0,0.0]],"residual":null}'


def test_fabrik_reachable_then_warm_start():
    c = two()
    r = solve(c, [1, 1, 0])
    assert (r["converged"], r["iterations"]) == (True, 3)
    assert r["residual"] < 1e-4
    for got, want in zip(r["positions"], [[0, 0, 0], [1, 0, 0], [1, 1, 0]]):
        assert got == pytest.approx(want, abs=1e-6)
    r = solve(c, [1, 1, 0])
    assert (r["converged"], r["iterations"]) == (True, 1)


def test_fabrik_beyond_reach_is_a_straight_line():
    c = IkChain([1, 0, 0], [(1.0, 0.2, 0.0), (1.5, 0.2, 0.0)])
    r = solve(c, [4, 4, 0])
    assert (r["converged"], r["iterations"]) == (False, 0)
    assert r["positions"] == [[1.0, 0.0, 0.0], [1.6, 0.8, 0.0], [1.6 + 0.6 * 1.5, 0.8 + 0.8 * 1.5, 0.0]]
    assert r["residual"] == pytest.approx(5.0 - 2.5, abs=1e-12)
    # Both bones stay at their lengths after the solve.
    p = c.joint_world_positions()
    assert dist(p[0], p[1]) == pytest.approx(1.0) and dist(p[1], p[2]) == pytest.approx(1.5)


def bend(p, i):
    a = [p[i][k] - p[i - 1][k] for k in range(3)]
    b = [p[i + 1][k] - p[i][k] for k in range(3)]
    c = sum(x * y for x, y in zip(a, b)) / (math.hypot(*a) * math.hypot(*b))
    return math.acos(max(-1.0, min(1.0, c)))


@pytest.mark.parametrize("cone, max_bend", [(0.0, 1e-7), (0.5, 0.5 + 1e-9)])
def test_fabrik_cone_limits_the_bend(cone, max_bend):
    c = two(cone=cone)
    r = solve(c, [1, 1, 0])
    assert (r["converged"], r["iterations"]) == (False, 20)
    assert bend(r["positions"], 1) <= max_bend
    assert r["residual"] > 0.1


@pytest.mark.parametrize("cone", [PI, 4.0, PI - 1e-6])
def test_cone_of_pi_or_more_never_limits(cone):
    r = solve(two(cone=cone), [0.5, 0.5, 0.0])  # needs a sharp fold
    assert (r["converged"], r["iterations"]) == (True, 16)
    assert bend(r["positions"], 1) > 2.4


def test_fabrik_zero_length_segment_stays_finite():
    c = IkChain([0, 0, 0], [(1.0, 0.3, 0.0), (0.0, 0.3, 0.0), (1.0, 0.3, 0.0)])
    r = solve(c, [0.5, 0.5, 0.5])
    assert all(math.isfinite(v) for p in r["positions"] for v in p)
    assert r["residual"] is not None


def test_two_bone_examples():
    c = two()
    r = solve(c, [1, 1, 0], "two_bone")
    assert (r["converged"], r["iterations"]) == (True, 1)
    assert r["positions"][1] == pytest.approx([1, 0, 0], abs=1e-12)
    assert r["positions"][2] == pytest.approx([1, 1, 0], abs=1e-12)
    r = solve(c, [0, 5, 0], "two_bone")
    assert (r["converged"], r["iterations"]) == (False, 1)
    assert r["residual"] == pytest.approx(3.0, abs=1e-6)


def test_two_bone_target_nearer_than_reach_range():
    # lengths 2 and 1: targets nearer than 1 place the middle joint as a target at 1 would.
    c = IkChain([0, 0, 0], [(2.0, PI, 0.0), (1.0, PI, 0.0)])
    r = solve(c, [0.5, 0, 0], "two_bone")
    assert r["positions"] == [[0.0, 0.0, 0.0], [2.0, 0.0, 0.0], [1.0, 0.0, 0.0]]
    assert (r["converged"], r["residual"]) == (False, 0.5)


def test_two_bone_target_at_root_folds_definitely():
    c = two(root=(1, 2, 3))
    r = solve(c, [1, 2, 3], "two_bone")
    assert (r["converged"], r["iterations"], r["residual"]) == (True, 1, 0.0)
    p = r["positions"]
    assert p[2] == [1.0, 2.0, 3.0]
    assert dist(p[0], p[1]) == pytest.approx(1.0)


@pytest.mark.parametrize("segments", [1, 3])
def test_two_bone_needs_exactly_two_segments(segments):
    c = IkChain([0, 0, 0], [(1.0, PI, 0.0)] * segments)
    before = c.joint_world_positions()
    r = solve(c, [1, 1, 0], "two_bone")
    assert (r["converged"], r["iterations"], r["residual"]) == (False, 0, None)
    assert c.joint_world_positions() == before


@pytest.mark.parametrize(
    "l1, l2",
    [(math.nan, 1.0), (1.0, math.nan), (-1.0, 3.0), (-1.0, -1.0), (1.0, 1e-10), (0.0, 1.0), (math.inf, math.inf)],
)
def test_two_bone_refuses_lengths_without_a_range(l1, l2):
    c = two(l1=l1, l2=l2)
    before = c.joint_world_positions()
    with pytest.raises(ValueError, match="two-bone IK needs two segment lengths of at least 5e-10"):
        c.solve_two_bone_json([1, 1, 0])
    assert repr(c.joint_world_positions()) == repr(before)  # repr: NaN lengths hang as NaN


@pytest.mark.parametrize("target", [[math.nan, 0, 0], [math.inf, 1, 0]])
def test_two_bone_never_stores_a_non_finite_pose(target):
    c = two()
    c.solve_two_bone_json([1, 1, 0])
    before = c.joint_world_positions()
    with pytest.raises(ValueError, match="no finite pose"):
        c.solve_two_bone_json(target)
    assert c.joint_world_positions() == before
    with pytest.raises(ValueError, match="no finite pose"):
        two(l1=math.inf, l2=1.0).solve_two_bone_json([1, 1, 0])


def test_argument_errors():
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        IkChain([0, 0], [])
    with pytest.raises(TypeError, match="'list' object is not an instance of 'tuple'"):
        IkChain([0, 0, 0], [[1.0, PI, 0.0]])
    with pytest.raises(ValueError, match="expected tuple of length 3, but got tuple of length 2"):
        IkChain([0, 0, 0], [(1.0, PI)])
    with pytest.raises(TypeError):
        IkChain([0, 0, 0], "abc")
    with pytest.raises(TypeError):
        IkChain([0, 0, 0], [(1.0, "x", 0.0)])
    c = IkChain([0, 0, 0], ((1, 0, 0),))  # any sequence of tuples; ints read as floats
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 4\)"):
        c.solve_fabrik_json([0, 0, 0, 0])
    assert json.loads(c.solve_fabrik_json(target=(0, 1, 0)))["converged"]
