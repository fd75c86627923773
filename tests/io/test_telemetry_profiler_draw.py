import json
import math

import numpy as np
import pytest

from quorvindel import DebugDrawSession, DrawList, PhysicsStats, ProfilerSession, SimulationTime, TelemetrySession


def stats(step=1, dt=0.02, ke=12.5, elapsed=0.25):
    return PhysicsStats(SimulationTime(step, dt), 10, 2, 5, 3, 8, 20, ke, elapsed)


def test_telemetry_texts():
    t = TelemetrySession(3)
    t.push(stats())
    assert t.latest_json() == (
        '{"step":1,"dt":0.02,"body_count":10,"sleeping_count":2,"contact_count":5,"island_count":3,'
        '"solve_iterations":8,"broad_phase_pairs":20,"kinetic_energy":12.5,"elapsed_ms":0.25}'
    )
    assert t.to_csv().splitlines()[1] == "1,0.02,10,2,5,3,8,20,12.5,0.25"
    t.clear()
    t.push(stats(dt=0.01, ke=10.0))
    t.push(stats(dt=0.03, ke=10.0))
    avg = t.average_json()
    assert '"dt":0.02,' in avg and '"kinetic_energy":10.0' in avg and avg.endswith('"sample_count":2}')


def test_telemetry_window_and_statistics():
    t = TelemetrySession(3)
    for i, (ke, ms) in enumerate([(0, 9.0), (0, 9.0), (1.0, math.nan), (3.0, 2.0), (5.0, 1.0)]):
        t.push(stats(step=i + 1, ke=ke, elapsed=ms))
    assert t.len() == 3 and len(t.to_csv().splitlines()) == 4
    assert t.energy_trend() == 2.0 and t.peak_elapsed_ms() == 2.0 and t.peak_kinetic_energy() == 5.0
    steps = t.time_series_to_numpy("step")
    assert steps.dtype == np.float64 and steps.shape == (3,) and steps.tolist() == [3.0, 4.0, 5.0]
    steps[0] = 99.0
    assert t.time_series_to_numpy("step")[0] == 3.0


def test_telemetry_empty_and_errors():
    t = TelemetrySession(2**63)  # the window is not reserved up front
    assert [t.latest_json(), t.average_json(), t.avg_elapsed_ms(), t.peak_elapsed_ms(), t.peak_kinetic_energy()] == [None] * 5
    assert t.energy_trend() == 0.0 and t.is_empty() and t.to_csv().count("\n") == 1
    empty = t.time_series_to_numpy("body_count")
    assert empty.dtype == np.float64 and empty.shape == (0,)
    with pytest.raises(KeyError) as info:
        t.time_series_to_numpy("Step")
    assert info.value.args[0].startswith("Unknown telemetry field: Step. Valid fields: step, dt, body_count")
    with pytest.raises(ValueError, match="window_size must be positive"):
        TelemetrySession(0)
    with pytest.raises(TypeError):
        t.push(SimulationTime(1, 0.1))
    with pytest.raises(OverflowError):
        SimulationTime(-1, 0.1)


def test_profiler_reports():
    p = ProfilerSession()
    assert json.loads(p.end_frame_json()) == {
        "frame_ns": 0, "root": {"name": "frame", "call_count": 1, "total_ns": 0, "max_ns": 0, "children": []},
    }
    p.begin_frame()
    p.begin_frame()
    assert p.node_count() == 0
    assert json.loads(p.end_frame_json())["frame_ns"] > 0
    assert json.loads(p.end_frame_json())["frame_ns"] == 0
    assert p.end_frame_csv() == "name,call_count,total_ns,max_ns\nframe,1,0,0\n"
    assert p.end_frame_folded_stacks() == "frame 0\n"


def test_draw_list_json():
    d = DrawList()
    assert (d.len(), d.is_empty(), d.to_json(), d.drain_single_json()) == (0, True, "[]", "[]")
    d.add_line([0, 0, 0], [1, 0, 0], [1, 0, 0, 1])
    expected = '[{"Line":{"start":[0.0,0.0,0.0],"end":[1.0,0.0,0.0],"color":[1.0,0.0,0.0,1.0],"duration":"Single"}}]'
    assert d.to_json() == expected and d.len() == 1
    d.clear()
    d.add_sphere([1, 2, 3], 0.5, [0.1, math.nan, 0.0, 1e13])
    d.add_text([0, 0, 0], 'say "hi"\n', [0, 0, 0, 1])
    d.add_arrow(*([0, 0, 0], [0, 1, 0]), 0.2, [1, 1, 1, 1])
    d.add_aabb([0, 0, 0], [1, 1, 1], [1, 1, 1, 1])
    out = d.drain_single_json()
    assert '"color":[0.1,null,0.0,1e+13]' in out and '"label":"say \\"hi\\"\\n"' in out
    assert [next(iter(c)) for c in json.loads(out)] == ["Sphere", "Text", "Arrow", "Aabb"]
    assert d.len() == 0 and d.drain_single_json() == "[]"
    with pytest.raises(ValueError, match=r"expected a sequence of length 4 \(got 3\)"):
        d.add_line([0, 0, 0], [1, 0, 0], [1, 0, 0])


def test_debug_draw_session():
    s = DebugDrawSession()
    assert s.step() == 0 and json.loads(s.end_step_json()) == {"step": 0, "commands": []}
    empty = s.vertex_buffer_to_numpy()
    assert empty.shape == (0, 3) and empty.dtype == np.float64
    s.begin_step(7)
    s.add_line([1, 2, 3], [4, 5, 6], [1, 1, 1, 1])
    s.add_sphere([7, 8, 9], 1.0, [1, 1, 1, 1])
    s.add_aabb([-1, -2, -3], [0, 0, 0], [1, 1, 1, 1])
    s.add_arrow([4, 4, 4], [5, 5, 5], 0.1, [1, 1, 1, 1])
    v = s.vertex_buffer_to_numpy()
    assert v.tolist() == [[1, 2, 3], [7, 8, 9], [-1, -2, -3], [4, 4, 4]] and v.flags.c_contiguous
    frame = json.loads(s.end_step_json())
    assert frame["step"] == 7 and [next(iter(c)) for c in frame["commands"]] == ["Line", "Sphere", "Aabb", "Arrow"]
    assert s.vertex_buffer_to_numpy().shape == (0, 3) and s.step() == 7
    assert json.loads(s.end_step_json()) == {"step": 7, "commands": []}
    with pytest.raises(OverflowError):
        s.begin_step(-1)
