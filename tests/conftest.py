import math
import os
from pathlib import Path

import pytest

import quorvindel


@pytest.fixture(scope="session")
def child_env():
    """Environment for a child interpreter that imports the quorvindel under test from any directory."""
    env = dict(os.environ)
    given = [os.path.abspath(p) for p in env.get("PYTHONPATH", "").split(os.pathsep) if p]
    env["PYTHONPATH"] = os.pathsep.join([str(Path(quorvindel.__file__).resolve().parent), *given])
    return env


def left_to_right_sum(values):
    total = 0.0
    for v in values:
        total += v
    return total


@pytest.fixture
def left_sum():
    """Sums in order with plain rounding, as the core does (the built-in sum
    compensates its rounding from Python 3.12 on)."""
    return left_to_right_sum


def negative_zero(x):
    return x == 0.0 and math.copysign(1.0, x) < 0


@pytest.fixture
def is_negative_zero():
    """Tells -0.0 from 0.0, which compare equal."""
    return negative_zero
