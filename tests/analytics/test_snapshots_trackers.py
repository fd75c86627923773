import math

import pytest

from quorvindel import analytics as an


def snap(ke, pe=0.0, ms=0.0, t=0.0):
    s = an.PySnapshot()
    s.kinetic_energy, s.potential_energy, s.step_ms, s.time = ke, pe, ms, t
    return s


def test_snapshot_fields():
    s = an.PySnapshot()
    s.kinetic_energy, s.potential_energy = 3.0, 4.0
    assert s.total_energy == 0.0
    s.compute_total()
    assert s.total_energy == 7.0
    s.awake_count = 2**64 - 1
    with pytest.raises(OverflowError):
        s.awake_count = -1
    assert s.awake_count == 2**64 - 1


def test_window_eviction_and_copies():
    a = an.PyPhysicsAnalytics(3)
    snaps = [snap(float(i)) for i in range(5)]
    for s in snaps:
        a.snapshot(s)
    assert [s.kinetic_energy for s in a.snapshots] == [2.0, 3.0, 4.0] and a.step == 5
    snaps[4].kinetic_energy = 99.0
    latest = a.latest()
    assert latest.kinetic_energy == 4.0
    latest.kinetic_energy = 50.0
    a.snapshots[0].kinetic_energy = 50.0
    assert [s.kinetic_energy for s in a.snapshots] == [2.0, 3.0, 4.0]
    a.advance_step()
    assert a.step == 6 and len(a.snapshots) == 3
    with pytest.raises(TypeError):
        a.snapshot(an.PyAggregateMetrics())
    with pytest.raises(OverflowError):
        an.PyPhysicsAnalytics(-1)


def test_lowered_limit_keeps_length():
    a = an.PyPhysicsAnalytics(10)
    for i in range(10):
        a.snapshot(snap(float(i)))
    a.max_snapshots = 3
    a.snapshot(snap(10.0))
    assert len(a.snapshots) == 10 and a.snapshots[0].kinetic_energy == 1.0
    unbounded = an.PyPhysicsAnalytics(0)
    for i in range(50):
        unbounded.snapshot(snap(float(i)))
    assert len(unbounded.snapshots) == 50


def test_metrics():
    a = an.PyPhysicsAnalytics(0)
    m = a.compute_metrics()
    assert (m.mean_ke, m.max_ke, m.min_ke, m.sample_count) == (0.0, 0.0, 0.0, 0)
    assert a.latest() is None and a.is_empty()
    for ke, ms in [(1.0, 2.0), (math.nan, 4.0), (3.0, 1.0)]:
        a.snapshot(snap(ke, pe=ke * 2, ms=ms))
    m = a.compute_metrics()
    assert (m.max_ke, m.min_ke, m.sample_count, m.max_step_ms) == (3.0, 1.0, 3, 4.0)
    assert math.isnan(m.mean_ke) and m.mean_step_ms == 7.0 / 3.0
    a.snapshots = [snap(math.nan)]
    m = a.compute_metrics()
    assert (m.max_ke, m.min_ke) == (-math.inf, math.inf)


@pytest.mark.parametrize(
    "capacity, threshold, totals, anomalies",
    [
        (0, 0.5, [10, 16, 16], [(1, 6.0)]),
        (0, 0.5, [10, 15], []),
        (0, 0.5, [0.0, 100.0, 1e-11, 5.0], [(2, 1e-11 - 100.0)]),
        (0, 0.7, [10, 2], [(1, -8.0)]),
        (0, -1.0, [1, 1, 1], [(1, 0.0), (2, 0.0)]),
        # The step index keeps counting records after a bounded history fills up.
        (2, 0.5, [10, 20, 40, 80], [(1, 10.0), (2, 20.0), (3, 40.0)]),
    ],
    ids=["jump", "ratio-equal", "tiny-previous", "negative", "negative-threshold", "full-history"],
)
def test_energy_anomalies(capacity, threshold, totals, anomalies):
    t = an.PyEnergyTracker(capacity, threshold)
    for i, total in enumerate(totals):
        t.record(float(i), float(total), 0.0)
    assert t.anomalies == anomalies
    assert t.has_anomalies() == bool(anomalies)
    if capacity:
        assert len(t.history) == capacity
        assert t.history[-1] == (float(len(totals) - 1), float(totals[-1]), 0.0, float(totals[-1]))


def test_energy_means():
    t = an.PyEnergyTracker(0, 0.5)
    assert (t.mean_ke(), t.mean_total(), t.latest_total(), t.has_anomalies()) == (0.0, 0.0, 0.0, False)
    t.record(0.0, 1.0, 2.0)
    t.record(1.0, 3.0, 4.0)
    assert (t.mean_ke(), t.mean_total(), t.latest_total()) == (2.0, 5.0, 7.0)


def test_momentum_conservation():
    t = an.PyMomentumTracker(0.01)
    assert t.linear_conserved() and t.angular_conserved() and t.max_linear_deviation() == 0.0
    t.record(0.0, 10.0, 0.0)
    t.record(1.0, 10.11, 0.005)
    assert t.linear_conserved() and t.angular_conserved()
    t.record(2.0, 10.12, 0.02)
    assert not t.linear_conserved() and not t.angular_conserved()
    assert t.max_linear_deviation() == pytest.approx(0.12)
    assert (t.initial_linear, t.initial_angular) == (10.0, 0.0)
    n = an.PyMomentumTracker(0.01)
    n.record(0.0, math.nan, 1.0)
    n.record(1.0, 1.0, 1.0)
    assert not n.linear_conserved() and n.angular_conserved() and n.max_linear_deviation() == 0.0
