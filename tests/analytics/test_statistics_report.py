import json
import math

import pytest

from quorvindel import analytics as an


def test_collision_histogram_and_pairs():
    c = an.PyCollisionStats(4, 10.0)
    for i, imp in enumerate([0.0, 2.5, 9.99, 10.0, 25.0, -1.0]):
        c.record_collision(1, 2, imp, float(i))
    assert c.impulse_histogram == [2, 1, 0, 3]
    assert c.pair_counts == [(1, 2, 6)]
    assert (c.total_collisions, c.depth_min, c.depth_max, c.depth_mean) == (6, 0.0, 5.0, 2.5)
    c.record_collision(2, 1, 0.0, math.nan)
    assert c.pair_counts == [(1, 2, 7)] and c.depth_max == 5.0


@pytest.mark.parametrize("bins, max_impulse", [(0, 10.0), (4, 0.0), (4, -1.0), (4, math.nan)])
def test_collision_histogram_disabled(bins, max_impulse):
    c = an.PyCollisionStats(bins, max_impulse)
    c.record_collision(0, 1, 5.0, 0.1)
    assert c.impulse_histogram == [0] * bins and c.total_collisions == 1 and c.depth_mean == 0.1


def test_collision_most_collided_and_reset():
    c = an.PyCollisionStats(2, 1.0)
    assert c.most_collided_pair() is None
    for a, b in [(1, 2), (3, 4), (1, 2), (4, 3)]:
        c.record_collision(a, b, 0.5, 0.0)
    assert c.most_collided_pair() == (3, 4, 2)
    c.reset()
    assert (c.total_collisions, c.pair_counts, c.impulse_histogram) == (0, [], [0, 0])
    assert (c.depth_min, c.depth_max, c.depth_mean) == (math.inf, -math.inf, 0.0)
    with pytest.raises(OverflowError):
        c.record_collision(-1, 0, 1.0, 1.0)
    with pytest.raises(OverflowError):
        c.record_collision(2**32, 0, 1.0, 1.0)
    assert c.total_collisions == 0


@pytest.mark.parametrize("bins", [2**61, 2**63])
def test_collision_huge_bin_count_fails_cleanly(bins):
    with pytest.raises(MemoryError):
        an.PyCollisionStats(bins, 1.0)


def test_sleep_stats():
    s = an.PySleepStats(2)
    s.record(0.0, 0, 0, 1, 2)
    s.record(1.0, 1, 4, 1, 0)
    s.record(2.0, 6, 4, 3, 1)
    assert s.sleeping_fraction_history == [(1.0, 0.25), (2.0, 1.5)]
    assert (s.total_wake_events, s.total_sleep_events) == (5, 3)
    assert s.mean_sleeping_fraction() == 0.875
    assert an.PySleepStats(0).mean_sleeping_fraction() == 0.0


def test_constraint_stats():
    c = an.PyConstraintStats()
    assert not c.is_converging(0.0) and c.is_converging(0.001)
    c.record(-1.0, 4, 0.2)
    c.record(-2.0, 6, 0.8)
    assert (c.max_residual, c.mean_residual, c.mean_iterations, c.warm_start_rate) == (0.0, -1.5, 5.0, 0.8)


def test_performance_tracker_and_csv():
    p = an.PyPerformanceTracker(2)
    t = an.PyStepTimings()
    t.broad_ms, t.narrow_ms, t.solver_ms, t.integration_ms, t.total_ms = 1.0, 2.0, 3.0, 4.0, 100.0
    p.record(t)
    assert t.total_ms == 100.0 and p.history[0].total_ms == 10.0
    assert p.export_csv() == (
        "broad_ms,narrow_ms,solver_ms,integration_ms,total_ms\n1.0000,2.0000,3.0000,4.0000,10.0000\n"
    )
    t.solver_ms = 23.0
    p.record(t)
    p.record(t)
    assert len(p.history) == 2 and p.mean_total_ms() == 30.0 and p.peak_total_ms() == 30.0
    neg = an.PyStepTimings()
    neg.broad_ms = -5.0
    p.history = [neg]
    assert p.history[0].total_ms == 0.0 and p.peak_total_ms() == 0.0
    assert an.PyPerformanceTracker(0).export_csv() == "broad_ms,narrow_ms,solver_ms,integration_ms,total_ms\n"


def test_benchmark():
    b = an.PyBenchmark(500, 500)
    b.run(100, 2.0)
    assert (b.steps_run, b.total_ms, b.throughput, b.steps_per_second()) == (100, 400.0, 250.0, 250.0)
    b.run(0, 2.0)
    assert (b.steps_run, b.total_ms, b.throughput) == (0, 0.0, 250.0)


def test_new_report_json():
    r = an.PySimulationReport()
    r.check_energy()
    r.check_momentum()
    assert r.anomaly_list == []
    text = r.as_json()
    doc = json.loads(text)
    assert list(doc) == [
        "total_steps", "total_time", "energy", "momentum", "collision", "sleep", "constraint", "performance",
        "anomaly_list",
    ]
    assert doc["energy"] == {"history": [], "capacity": 1000, "anomaly_threshold": 0.5, "anomalies": []}
    assert doc["collision"]["impulse_histogram"] == [0] * 32
    assert doc["collision"]["depth_min"] is None and doc["collision"]["depth_max"] is None
    assert '"total_time": 0.0,' in text and '"max_impulse": 1000.0,' in text
    assert '\n  "anomaly_list": []\n}' in text
    assert list(doc["constraint"]) == [
        "mean_residual", "max_residual", "mean_iterations", "warm_start_rate", "sample_count", "residual_sum",
        "iterations_sum",
    ]


def test_report_trackers_are_copies():
    r = an.PySimulationReport()
    e = r.energy
    for total in (10.0, 20.0, 40.0):
        e.record(0.0, total, 0.0)
    assert r.energy.history == []
    r.energy = e
    r.check_energy()
    r.check_energy()
    assert r.anomaly_list == ["Energy anomalies detected: 2 jumps"] * 2
    m = an.PyMomentumTracker(0.01)
    m.record(0.0, 10.0, 0.0)
    m.record(1.0, 10.5, 0.0)
    r.momentum = m
    r.check_momentum()
    assert r.anomaly_list[-1] == "Linear momentum not conserved; max deviation = 0.5000"
    r.flag_anomaly("")
    assert r.anomaly_list[-1] == ""
    with pytest.raises(TypeError):
        r.energy = m
    doc = json.loads(r.as_json())
    assert doc["energy"]["anomalies"] == [[1, 10.0], [2, 20.0]]
    assert doc["momentum"]["history"] == [[0.0, 10.0, 0.0], [1.0, 10.5, 0.0]]


def test_data_exporter():
    d = an.PyDataExporter()
    assert d.to_json() == "[]"
    d.record(0.5, 7, [1.0, 2.0, 3.0], (0.0, -0.0, math.nan), 1e21)
    assert d.to_csv() == (
        "time,body_id,px,py,pz,vx,vy,vz,ke\n"
        "0.500000,7,1.000000,2.000000,3.000000,0.000000,-0.000000,NaN,1000000000000000000000.000000\n"
    )
    assert d.to_json() == "[\n  [\n    0.5,\n    7,\n    1.0,\n    2.0,\n    3.0,\n    0.0,\n    -0.0,\n    null,\n    1e+21\n  ]\n]"
    (row,) = d.rows
    assert row[:7] == (0.5, 7, 1.0, 2.0, 3.0, 0.0, -0.0) and math.isnan(row[7]) and row[8] == 1e21
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        d.record(1.0, 1, [1.0, 2.0], [0.0, 0.0, 0.0], 0.0)
    with pytest.raises(OverflowError):
        d.record(1.0, -1, [1.0, 2.0, 3.0], [0.0, 0.0, 0.0], 0.0)
    assert d.row_count() == 1
    d.clear()
    assert d.row_count() == 0 and d.to_json() == "[]"
