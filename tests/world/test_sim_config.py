import pytest

import quorvindel as qv
from quorvindel import SimConfig


def test_default_repr_and_fields():
    c = SimConfig()
    assert repr(c) == "SimConfig(gravity=(0.000, -9.810, 0.000), solver_iterations=8)"
    assert c.gravity == (0.0, -9.81, 0.0)
    assert c.solver_iterations == 8
    assert c.sleep_enabled is True and c.ccd_enabled is True
    assert (c.linear_sleep_threshold, c.angular_sleep_threshold, c.baumgarte_factor) == (0.01, 0.01, 0.2)


@pytest.mark.parametrize(
    "make, gravity",
    [
        (SimConfig.earth_gravity, (0.0, -9.81, 0.0)),
        (SimConfig.moon_gravity, (0.0, -1.62, 0.0)),
        (SimConfig.zero_gravity, (0.0, 0.0, 0.0)),
        (lambda: SimConfig(1, 2, gz=3), (1.0, 2.0, 3.0)),
    ],
    ids=["earth", "moon", "zero", "args"],
)
def test_presets_keep_other_defaults(make, gravity):
    c = make()
    assert c.gravity == gravity
    assert c.solver_iterations == 8 and c.sleep_enabled is True


def test_repr_rounds_exactly():
    # -1.625 is exact in binary: half to even gives -1.62 at two places, and
    # three places keep it whole.
    assert repr(SimConfig(0.0005, -1.625, -0.0)) == (
        "SimConfig(gravity=(0.001, -1.625, -0.000), solver_iterations=8)"
    )


def test_gravity_takes_only_a_real_tuple():
    c = SimConfig()
    with pytest.raises(TypeError, match="'list' object is not an instance of 'tuple'"):
        c.gravity = [0, -1, 0]
    with pytest.raises(ValueError, match="expected tuple of length 3, but got tuple of length 2"):
        c.gravity = (0, -1)
    with pytest.raises(TypeError):
        c.gravity = (0, "x", 0)
    assert c.gravity == (0.0, -9.81, 0.0)
    c.gravity = (0, -1, 0)
    assert c.gravity == (0.0, -1.0, 0.0)


@pytest.mark.parametrize("bad", [-1, 2**32], ids=["negative", "too-large"])
def test_solver_iterations_range(bad):
    c = SimConfig()
    with pytest.raises(OverflowError):
        c.solver_iterations = bad
    assert c.solver_iterations == 8
    c.solver_iterations = 2**32 - 1
    assert c.solver_iterations == 4294967295


def test_setters_store_unchecked_values_and_refuse_wrong_types():
    c = SimConfig()
    c.baumgarte_factor = -5.0
    c.linear_sleep_threshold = 3  # an int is a number
    c.angular_sleep_threshold = float("nan")
    c.sleep_enabled = False
    c.ccd_enabled = False
    assert c.baumgarte_factor == -5.0 and c.linear_sleep_threshold == 3.0
    assert c.angular_sleep_threshold != c.angular_sleep_threshold
    assert (c.sleep_enabled, c.ccd_enabled) == (False, False)
    with pytest.raises(TypeError):
        c.sleep_enabled = 1
    with pytest.raises(TypeError):
        c.baumgarte_factor = "0.2"


def falling_state(config):
    w = qv.PhysicsWorld.from_config(config)
    w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 0.5)
    w.add_sphere_body(1.0, 0.2, 0.7, 0.0, 0.5)
    for _ in range(10):
        w.step(0.05)
    return w.all_positions_flat()


def test_solver_iterations_do_not_change_stepping():
    base = falling_state(SimConfig())
    for n in (0, 1000):
        c = SimConfig()
        c.solver_iterations = n
        assert falling_state(c) == base


def test_world_copies_the_config():
    c = SimConfig.moon_gravity()
    w = qv.PhysicsWorld.from_config(c)
    c.gravity = (0.0, -100.0, 0.0)
    assert w.gravity() == (0.0, -1.62, 0.0)
    w.set_gravity(1.0, 2.0, 3.0)
    assert c.gravity == (0.0, -100.0, 0.0)
