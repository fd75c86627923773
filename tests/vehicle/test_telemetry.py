import math

import pytest

import quorvindel

vehicle = quorvindel.vehicle
TelemetrySample = vehicle.TelemetrySample
PyTelemetry = vehicle.PyTelemetry


def sample(time, **fields):
    s = TelemetrySample(time)
    for k, v in fields.items():
        setattr(s, k, v)
    return s


def recorder(times, max_samples=100):
    t = PyTelemetry(max_samples)
    for x in times:
        t.record(sample(x))
    return t


def times(t):
    return [s.time for s in t.samples()]


def test_sample_defaults_and_setters():
    s = TelemetrySample(2.5)
    assert s.time == 2.5
    for name in ("speed", "g_lon", "g_lat", "rpm", "throttle", "brake", "steer"):
        assert getattr(s, name) == 0.0
    assert s.gear == 0 and s.tire_temps == [0.0] * 4 and s.slip_angles == [0.0] * 4
    s.throttle = 1.5
    s.speed = -3.0
    s.gear = 2**32 - 1
    s.tire_temps = (80, 81, 82, 83)
    assert (s.throttle, s.speed, s.gear, s.tire_temps) == (1.5, -3.0, 2**32 - 1, [80.0, 81.0, 82.0, 83.0])


@pytest.mark.parametrize("field", ["tire_temps", "slip_angles"])
@pytest.mark.parametrize("n", [3, 5, 0])
def test_four_value_setters_check_the_length(field, n):
    s = TelemetrySample(0.0)
    setattr(s, field, [1.0, 2.0, 3.0, 4.0])
    with pytest.raises(RuntimeError, match=rf"^wrong array length: expected 4, got {n}$"):
        setattr(s, field, [9.0] * n)
    assert getattr(s, field) == [1.0, 2.0, 3.0, 4.0]


def test_sample_conversion_errors():
    s = TelemetrySample(0.0)
    with pytest.raises(OverflowError):
        s.gear = -1
    with pytest.raises(OverflowError):
        s.gear = 2**32
    with pytest.raises(TypeError):
        s.speed = "fast"
    with pytest.raises(TypeError):
        s.tire_temps = "abcd"
    with pytest.raises(TypeError, match="cannot create 'vehicle.LapStats' instances"):
        vehicle.LapStats()


def test_recorder_keeps_the_latest_samples():
    t = recorder([1, 2, 3, 4, 5], max_samples=3)
    assert t.sample_count() == 3 and times(t) == [3.0, 4.0, 5.0]
    assert t.sample(0).time == 3.0 and t.sample(3) is None
    with pytest.raises(OverflowError):
        t.sample(-1)


def test_recording_flag_and_clear():
    t = recorder([1, 2])
    assert t.recording
    t.recording = False
    t.record(sample(3))
    assert t.sample_count() == 2
    t.recording = True
    t.clear()
    assert t.sample_count() == 0 and t.samples() == [] and t.lap_stats() is None
    assert t.max_samples == 100 and t.recording


def test_lowering_the_limit_trims_on_the_next_record():
    t = recorder(range(10))
    t.max_samples = 5
    assert t.sample_count() == 10  # setting the limit removes nothing
    t.record(sample(10))
    assert times(t) == [6.0, 7.0, 8.0, 9.0, 10.0]
    t.max_samples = 7
    t.record(sample(11))
    assert t.sample_count() == 6


def test_zero_limit_keeps_nothing():
    t = PyTelemetry(0)
    t.record(sample(1))
    assert t.sample_count() == 0 and t.lap_stats() is None
    t = recorder([1, 2, 3])
    t.max_samples = 0
    t.record(sample(4))
    assert t.sample_count() == 0


def test_returned_samples_are_copies():
    t = PyTelemetry(10)
    s = sample(1.0, speed=5.0)
    t.record(s)
    s.speed = 7.0
    t.sample(0).speed = 9.0
    t.samples()[0].speed = 9.0
    assert t.sample(0).speed == 5.0
    stats = t.lap_stats()
    stats.max_speed = 100.0
    assert t.lap_stats().max_speed == 5.0


def stats_of(*samples):
    t = PyTelemetry(100)
    for s in samples:
        t.record(s)
    return t.lap_stats()


def test_lap_stats_summary():
    st = stats_of(
        sample(1.0, speed=10.0, g_lon=0.5, g_lat=-0.7),
        sample(2.0, speed=30.0, g_lon=-1.2, g_lat=0.3),
        sample(4.0, speed=20.0, g_lon=0.8),
    )
    assert (st.lap_time, st.max_speed, st.avg_speed, st.max_g_lat) == (3.0, 30.0, 20.0, 0.7)
    assert (st.max_g_lon_brake, st.max_g_lon_accel, st.sample_count) == (1.2, 0.8, 3)


@pytest.mark.parametrize(
    "samples, expected",
    [
        ([sample(5.0, speed=-3.0)], dict(lap_time=0.0, max_speed=0.0, avg_speed=-3.0, sample_count=1)),
        ([sample(10.0), sample(4.0)], dict(lap_time=-6.0)),
        ([sample(0.0, g_lon=0.2), sample(1.0, g_lon=0.4)], dict(max_g_lon_brake=0.0, max_g_lon_accel=0.4)),
        (
            [sample(0.0, speed=4.0, g_lon=math.nan, g_lat=math.nan), sample(1.0, speed=2.0)],
            dict(max_speed=4.0, max_g_lat=0.0, max_g_lon_brake=0.0, max_g_lon_accel=0.0),
        ),
    ],
    ids=["negative-speed", "time-backwards", "no-braking", "nan-skipped"],
)
def test_lap_stats_edge_cases(samples, expected):
    st = stats_of(*samples)
    for k, v in expected.items():
        assert getattr(st, k) == v


def test_nan_speed_is_skipped_by_the_maximum_but_poisons_the_average():
    st = stats_of(sample(0.0, speed=3.0), sample(1.0, speed=math.nan))
    assert st.max_speed == 3.0 and math.isnan(st.avg_speed)


def test_record_refuses_other_objects():
    with pytest.raises(TypeError):
        PyTelemetry(3).record(1.0)
    with pytest.raises(OverflowError):
        PyTelemetry(-1)
