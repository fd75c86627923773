import math

import numpy as np
import pytest

from quorvindel import world

IDENTITY = [0.0, 0.0, 0.0, 1.0]


@pytest.mark.parametrize(
    "q, expected",
    [
        ([0, 0, 0, 0], IDENTITY),
        ([1e-13, 0, 0, 0], IDENTITY),
        ([0, 0, 0, 2], IDENTITY),
        ([0, 3, 0, 4], [0.0, 0.6, 0.0, 0.8]),
    ],
    ids=["zero", "below-threshold", "scaled-identity", "3-4-5"],
)
def test_normalize(q, expected):
    assert world.quat_normalize(q) == expected


def test_mul_identity_and_square_of_x():
    q = [0.1, -0.2, 0.3, 0.9]
    assert world.quat_mul(IDENTITY, q) == q
    assert world.quat_mul(q, IDENTITY) == q
    assert world.quat_mul([1, 0, 0, 0], [1, 0, 0, 0]) == [0.0, 0.0, 0.0, -1.0]


def test_mul_is_hamilton_product():
    # i * j = k, j * i = -k
    assert world.quat_mul([1, 0, 0, 0], [0, 1, 0, 0]) == [0.0, 0.0, 1.0, 0.0]
    assert world.quat_mul([0, 1, 0, 0], [1, 0, 0, 0]) == [0.0, 0.0, -1.0, 0.0]


def test_conjugate_flips_zero_signs():
    c = world.quat_conjugate([0, 0, 0, 1])
    assert c == IDENTITY
    assert [math.copysign(1.0, x) for x in c] == [-1.0, -1.0, -1.0, 1.0]


def test_from_axis_angle():
    q = world.quat_from_axis_angle([0, 0, 2], math.pi)
    assert q[:3] == [0.0, 0.0, 1.0]
    assert q[3] == math.cos(math.pi / 2) and q[3] != 0.0
    assert world.quat_from_axis_angle([0, 0, 0], 1.234) == IDENTITY
    assert world.quat_from_axis_angle(axis=[1, 0, 0], angle=0.0) == [0.0, 0.0, 0.0, 1.0]


@pytest.mark.parametrize(
    "q, v, expected",
    [
        (world.quat_from_axis_angle([0, 0, 1], math.pi / 2), [1, 0, 0], [0.0, 1.0, 0.0]),
        ([0, 0, 0, 2], [1, 2, 3], [1.0, 2.0, 3.0]),
        ([0, 0, 0, 0], [1, 2, 3], [1.0, 2.0, 3.0]),
    ],
    ids=["quarter-turn-z", "non-unit-scalar", "zero-quaternion"],
)
def test_rotate_vec(q, v, expected):
    assert world.quat_rotate_vec(q, v) == pytest.approx(expected, abs=1e-15)


def test_rotate_vec_scales_with_non_unit_quaternion():
    # t = 2 (u x v), result = v + w t + u x t; q = (0, 0, 2, 0) turns x by a half turn and scales by 4
    assert world.quat_rotate_vec([0, 0, 2, 0], [1, 0, 0]) == [-7.0, 0.0, 0.0]


@pytest.mark.parametrize(
    "arg",
    [[1, 2, 3, 4], (1, 2, 3, 4), np.array([1.0, 2.0, 3.0, 4.0]), range(1, 5)],
    ids=["list", "tuple", "ndarray", "range"],
)
def test_any_sequence_of_four_numbers_is_accepted(arg):
    assert world.quat_conjugate(arg) == [-1.0, -2.0, -3.0, 4.0]


@pytest.mark.parametrize(
    "arg, exc, message",
    [
        ([1, 2, 3], ValueError, "expected a sequence of length 4 (got 3)"),
        ([1, 2, 3, 4, 5], ValueError, "expected a sequence of length 4 (got 5)"),
        (np.zeros(2), ValueError, "expected a sequence of length 4 (got 2)"),
        ("abcd", TypeError, None),
        (4.0, TypeError, None),
        ([1, 2, "x", 4], TypeError, None),
    ],
    ids=["short", "long", "short-ndarray", "str", "scalar", "non-number"],
)
def test_bad_quaternions(arg, exc, message):
    with pytest.raises(exc) as info:
        world.quat_mul(arg, IDENTITY)
    if message is not None:
        assert str(info.value) == message


def test_missing_and_keyword_arguments():
    assert world.quat_mul(q1=IDENTITY, q2=[0, 1, 0, 0]) == [0.0, 1.0, 0.0, 0.0]
    with pytest.raises(TypeError):
        world.quat_rotate_vec(IDENTITY)
