"""Shared sph fixtures."""

import pytest

from quorvindel import sph


def water_simulation(*positions):
    sim = sph.PySphSimulation(sph.PySphConfig.water())
    for p in positions:
        sim.add_particle(p)
    return sim


@pytest.fixture
def water_sim():
    """Builds a simulation of the water preset holding particles at the given positions."""
    return water_simulation
