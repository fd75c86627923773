import math

import pytest

from quorvindel import constraints as c


def contact(normal=(0.0, 1.0, 0.0), friction=0.5):
    return c.PyContactConstraint(1, 2, normal, 0.01, [0.0, 0.0, 0.0], 0.2, friction)


def test_constructor_and_properties():
    k = c.PyContactConstraint(3, 4294967295, (0, 0, 2), -0.5, [1, 2, 3], -0.1, 0.7)
    assert (k.body_a, k.body_b, k.normal, k.penetration, k.position) == (3, 4294967295, [0.0, 0.0, 2.0], -0.5, [1.0, 2.0, 3.0])
    assert (k.lambda_n, k.lambda_t1, k.lambda_t2, k.restitution, k.friction) == (0.0, 0.0, 0.0, -0.1, 0.7)
    n = k.normal
    n[0] = 9.0
    assert k.normal == [0.0, 0.0, 2.0]
    k.normal = (1, 0, 0)
    assert k.normal == [1.0, 0.0, 0.0]
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        k.position = [1, 2]
    with pytest.raises(OverflowError):
        k.body_a = -1
    with pytest.raises(OverflowError):
        c.PyContactConstraint(2**32, 0, [0, 1, 0], 0.0, [0, 0, 0], 0.0, 0.0)


@pytest.mark.parametrize(
    "normal, t1, t2",
    [
        ([0, 1, 0], [1, 0, 0], [0, 0, -1]),
        ([0, 0, 1], [1, 0, 0], [0, 1, 0]),
        ([1, 0, 0], [0, 1, 0], [0, 0, 1]),
        ([0, 2, 0], [1, 0, 0], [0, 0, -2]),
    ],
)
def test_tangent_basis(normal, t1, t2):
    got1, got2 = contact(normal).tangent_basis()
    assert got1 == pytest.approx(t1) and got2 == pytest.approx(t2)


@pytest.mark.parametrize("nx, axis", [(0.9, "y"), (-0.9, "y"), (0.89, "x")])
def test_tangent_basis_switches_axis_at_0_9(nx, axis):
    t1, _ = contact([nx, 0.1, 0.0]).tangent_basis()
    # t1 comes from the axis it is built on: its other axis component is the small one
    if axis == "y":
        assert abs(t1[1]) > abs(t1[0])
    else:
        assert abs(t1[0]) > abs(t1[1])


def test_tangent_basis_is_orthonormal_for_unit_normals():
    s = 1 / math.sqrt(3)
    t1, t2 = contact([s, s, s]).tangent_basis()
    n = [s, s, s]
    dot = lambda a, b: sum(x * y for x, y in zip(a, b))  # noqa: E731
    assert dot(t1, n) == pytest.approx(0, abs=1e-15) and dot(t2, n) == pytest.approx(0, abs=1e-15)
    assert dot(t1, t2) == pytest.approx(0, abs=1e-15)
    assert dot(t1, t1) == pytest.approx(1) and dot(t2, t2) == pytest.approx(1)


@pytest.mark.parametrize(
    "lambda_n, t, expected",
    [
        (1.0, (3.0, 4.0), (0.3, 0.4)),
        (-2.0, (3.0, 4.0), (0.0, 0.0)),
        (10.0, (3.0, 4.0), (3.0, 4.0)),
        (1.0, (0.0, 0.0), (0.0, 0.0)),
        (math.nan, (3.0, 4.0), (0.0, 0.0)),
    ],
)
def test_clamp_friction(lambda_n, t, expected):
    k = contact(friction=0.5)
    k.lambda_n = lambda_n
    k.lambda_t1, k.lambda_t2 = t
    k.clamp_friction()
    assert (k.lambda_t1, k.lambda_t2) == pytest.approx(expected)
    assert k.lambda_n == lambda_n or math.isnan(lambda_n)


def test_new_record_clamp_changes_nothing():
    k = contact()
    k.clamp_friction()
    assert (k.lambda_n, k.lambda_t1, k.lambda_t2) == (0.0, 0.0, 0.0)


class TestFrictionModel:
    def test_coulomb(self):
        f = c.PyFrictionModel.coulomb(0.5)
        assert f.friction_limit(10, 0.0) == 5.0
        assert f.friction_limit(10, 123.0) == 5.0
        assert f.friction_limit(-10, 0.0) == 0.0
        assert f.friction_limit(math.nan, 0.0) == 0.0
        assert f.mu == 0.5

    def test_anisotropic_takes_the_larger(self):
        f = c.PyFrictionModel.anisotropic(0.3, 0.6)
        assert f.mu == 0.6 and f.friction_limit(10, 0.0) == 6.0
        g = c.PyFrictionModel.anisotropic(math.nan, 0.4)
        assert g.mu == 0.4 and g.friction_limit(10, 0.0) == 4.0

    @pytest.mark.parametrize(
        "slip, expected",
        [(0.0, 0.8), (0.1, 0.6103638323514327), (-0.1, 1.3154845485377136), (50.0, 0.5)],
    )
    def test_stribeck(self, slip, expected):
        f = c.PyFrictionModel.stribeck(0.8, 0.5, 0.1)
        assert f.friction_limit(1.0, slip) == expected
        assert f.mu == 0.8

    def test_stribeck_zero_velocity(self):
        f = c.PyFrictionModel.stribeck(0.8, 0.5, 0.0)
        assert f.friction_limit(2.0, 1.0) == 1.0
        assert math.isnan(f.friction_limit(2.0, 0.0))

    def test_epsilon_and_read_only(self):
        for f in (c.PyFrictionModel.coulomb(1), c.PyFrictionModel.anisotropic(1, 2),
                  c.PyFrictionModel.stribeck(1, 2, 3)):
            assert f.epsilon == 1e-4
            with pytest.raises(AttributeError):
                f.mu = 2.0
