import math

import pytest

from quorvindel import constraints as c

INF = math.inf


def test_axis_limits():
    u = c.AxisLimits.unlimited([0, 0, 1])
    assert (u.axis, u.lower, u.upper, u.enabled) == ([0.0, 0.0, 1.0], -INF, INF, False)
    lim = c.AxisLimits.limited((0, 0, 2), 1.0, -1.0)
    assert (lim.axis, lim.lower, lim.upper, lim.enabled) == ([0.0, 0.0, 2.0], 1.0, -1.0, True)
    lim.axis = [1, 0, 0]
    lim.enabled = False
    assert lim.axis == [1.0, 0.0, 0.0] and lim.enabled is False


class TestJoint:
    def test_factories(self):
        f = c.PyJoint.fixed(7, 1, 2, [1, 0, 0], [0, 1, 0])
        assert (f.id, f.body_a, f.body_b, f.anchor_a, f.anchor_b) == (7, 1, 2, [1.0, 0.0, 0.0], [0.0, 1.0, 0.0])
        r = c.PyJoint.revolute(1, 2, 3, (1, 2, 3), (0, 0, 1))
        assert r.anchor_a == r.anchor_b == [1.0, 2.0, 3.0]
        s = c.PyJoint.spring(2, 3, 4, [0, 0, 0], [0, 0, 1], -5.0, 0.1, 1.0)
        for j in (f, r, s):
            assert j.enabled is True and j.break_force == INF and not j.is_breakable()

    @pytest.mark.parametrize("force, breakable", [(100.0, True), (0.0, True), (-1.0, True), (INF, False), (math.nan, False)])
    def test_breakable(self, force, breakable):
        j = c.PyJoint.fixed(0, 1, 2, [0, 0, 0], [0, 0, 0])
        j.break_force = force
        assert j.is_breakable() is breakable

    def test_read_only_fields(self):
        j = c.PyJoint.fixed(0, 1, 2, [0, 0, 0], [0, 0, 0])
        j.enabled = False
        assert j.enabled is False
        for name in ("id", "body_a", "body_b", "anchor_a", "anchor_b"):
            with pytest.raises(AttributeError):
                setattr(j, name, 1)

    def test_argument_errors(self):
        with pytest.raises(OverflowError):
            c.PyJoint.fixed(-1, 1, 2, [0, 0, 0], [0, 0, 0])
        with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 4\)"):
            c.PyJoint.revolute(0, 1, 2, [0, 0, 0], [0, 0, 1, 0])


class TestCCDResult:
    @pytest.mark.parametrize("toi, stored", [(1.5, 1.0), (-0.5, 0.0), (0.25, 0.25)])
    def test_hit_clamps_toi(self, toi, stored):
        r = c.PyCCDResult.hit(1, 2, toi, [0, 1, 0], [0, 0, 0], [3, 4, 0])
        assert r.toi == stored and r.is_hit is True
        assert r.witness_distance() == 5.0
        assert (r.body_a, r.body_b, r.normal) == (1, 2, [0.0, 1.0, 0.0])

    def test_hit_keeps_nan_toi(self):
        assert math.isnan(c.PyCCDResult.hit(1, 2, math.nan, [0, 1, 0], [0, 0, 0], [0, 0, 0]).toi)

    def test_miss(self):
        r = c.PyCCDResult.miss(4, 5)
        assert r.is_hit is False
        assert (r.toi, r.normal, r.witness_a, r.witness_b) == (1.0, [0.0, 1.0, 0.0], [0.0] * 3, [0.0] * 3)
        assert r.witness_distance() == 0.0 and (r.body_a, r.body_b) == (4, 5)

    def test_hit_name_is_the_factory(self):
        r = c.PyCCDResult.miss(4, 5)
        assert callable(r.hit)
        with pytest.raises(AttributeError):
            r.is_hit = True
        with pytest.raises(AttributeError):
            r.toi = 0.5
