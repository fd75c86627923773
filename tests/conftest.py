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
