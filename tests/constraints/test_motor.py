import math

import pytest

from quorvindel import constraints as c


class TestPid:
    def test_first_update(self):
        p = c.PidGains(2, 0.5, 0.1)
        assert p.compute(1.0, 0.1) == pytest.approx(3.05)
        assert p.integral == pytest.approx(0.1) and p.prev_error == 1.0

    def test_zero_dt_skips_integral_and_derivative(self):
        p = c.PidGains(2, 0.5, 0.1)
        p.integral = 1.0
        assert p.compute(3.0, 0.0) == 2 * 3.0 + 0.5 * 1.0
        assert (p.integral, p.prev_error) == (1.0, 3.0)

    def test_reset_keeps_gains(self):
        p = c.PidGains(1, 2, 3)
        p.compute(1.0, 0.5)
        p.reset()
        assert (p.kp, p.ki, p.kd, p.integral, p.prev_error) == (1.0, 2.0, 3.0, 0.0, 0.0)


class TestThermal:
    def test_defaults_and_heating(self):
        t = c.MotorThermal()
        assert (t.temperature, t.ambient, t.resistance, t.capacitance, t.motor_resistance,
                t.derate_threshold, t.max_temperature) == (25.0, 25.0, 0.5, 100.0, 0.1, 80.0, 120.0)
        t.update(0.0, 10.0)
        assert t.temperature == 25.0
        t.update(10.0, 1.0)
        assert t.temperature == pytest.approx(25.1)

    def test_cooling_toward_ambient(self):
        t = c.MotorThermal()
        t.temperature = 75.0
        t.update(0.0, 1.0)  # (75 - 25) / 0.5 / 100 = 1 degree per second
        assert t.temperature == 74.0

    @pytest.mark.parametrize(
        "temp, scale", [(25.0, 1.0), (80.0, 1.0), (100.0, 0.5), (120.0, 0.0), (500.0, 0.0), (math.nan, 0.0)]
    )
    def test_torque_scale(self, temp, scale):
        t = c.MotorThermal()
        t.temperature = temp
        assert t.torque_scale() == scale

    def test_torque_scale_without_derating_band(self):
        t = c.MotorThermal()
        t.max_temperature = 80.0
        t.temperature = 80.5
        assert t.torque_scale() == 0.0


class TestMotor:
    def test_velocity_mode_clamps_and_heats(self):
        m = c.PyMotorConstraint.velocity_mode(10.0, 5.0, 1.0)
        assert (m.target_velocity, m.target_position, m.max_torque, m.is_position_mode) == (10.0, 0.0, 5.0, False)
        assert m.step(0.0, 0.5) == 5.0
        assert m.applied_torque == 5.0
        assert m.thermal.temperature == pytest.approx(25.0 + 0.1 * 0.5)
        pid = m.pid
        assert (pid.kp, pid.ki, pid.kd, pid.integral, pid.prev_error) == (1.0, 0.0, 0.0, 5.0, 10.0)

    def test_position_mode_copies_pid_with_state(self):
        gains = c.PidGains(2.0, 0.0, 0.0)
        gains.integral = 0.25
        m = c.PyMotorConstraint.position_mode(1.0, 100.0, gains)
        assert m.is_position_mode is True and m.target_velocity == 0.0
        gains.kp = 50.0
        assert m.pid.kp == 2.0 and m.pid.integral == 0.25
        assert m.step(0.5, 0.1) == pytest.approx(1.0)
        assert gains.integral == 0.25  # the argument is not changed

    def test_reads_only_the_target_of_its_mode(self):
        m = c.PyMotorConstraint.velocity_mode(2.0, 10.0, 1.0)
        m.target_position = 100.0
        assert m.step(0.0, 0.1) == 2.0

    @pytest.mark.parametrize("temp, target, expected", [(100.0, 10.0, 2.5), (120.0, 10.0, 0.0), (150.0, -10.0, -0.0)])
    def test_thermal_derating(self, temp, target, expected):
        m = c.PyMotorConstraint.velocity_mode(target, 5.0, 1.0)
        th = m.thermal
        th.temperature = temp
        m.thermal = th
        got = m.step(0.0, 0.1)
        assert got == expected and math.copysign(1, got) == math.copysign(1, expected)
        assert m.pid.integral == pytest.approx(target * 0.1)  # the controller still integrates

    def test_heat_derates_from_the_next_step(self):
        m = c.PyMotorConstraint.velocity_mode(10.0, 5.0, 1.0)
        th = m.thermal
        th.temperature = th.ambient = 80.0
        m.thermal = th
        assert m.step(0.0, 1.0) == 5.0  # scale 1 at the threshold; the step heats above it
        assert m.thermal.temperature == pytest.approx(80.1)
        assert m.step(0.0, 1.0) == pytest.approx(5.0 * (1 - 0.1 / 40))

    def test_pid_and_thermal_are_copies(self):
        m = c.PyMotorConstraint.velocity_mode(1.0, 5.0, 1.0)
        th = m.thermal
        th.temperature = 200.0
        pid = m.pid
        pid.kp = 0.0
        assert m.thermal.temperature == 25.0 and m.pid.kp == 1.0
        assert m.thermal is not m.thermal
        with pytest.raises(TypeError):
            m.thermal = pid
        with pytest.raises(TypeError):
            c.PyMotorConstraint.position_mode(1.0, 1.0, th)

    @pytest.mark.parametrize("bad", [-1.0, math.nan, -math.inf])
    def test_invalid_max_torque(self, bad):
        with pytest.raises(ValueError, match="^max_torque must be zero or positive"):
            c.PyMotorConstraint.velocity_mode(1.0, bad, 1.0)
        with pytest.raises(ValueError, match="^max_torque must be zero or positive"):
            c.PyMotorConstraint.position_mode(1.0, bad, c.PidGains(1, 0, 0))

    def test_zero_max_torque_applies_nothing(self):
        m = c.PyMotorConstraint.velocity_mode(1.0, 0.0, 1.0)
        assert m.step(0.0, 0.1) == 0.0 and m.thermal.temperature == 25.0

    def test_read_only_and_factory_names(self):
        m = c.PyMotorConstraint.velocity_mode(1.0, 5.0, 1.0)
        for name in ("max_torque", "is_position_mode", "applied_torque"):
            with pytest.raises(AttributeError):
                setattr(m, name, 1.0)
        assert callable(m.position_mode)
