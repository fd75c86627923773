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


def negative_zero(x):
    return x == 0.0 and math.copysign(1.0, x) < 0


@pytest.fixture
def is_negative_zero():
    """Tells -0.0 from 0.0, which compare equal."""
    return negative_zero
