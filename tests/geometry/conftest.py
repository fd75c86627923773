"""Shared geometry fixtures: the unit cube as raw corners and triangles."""

import pytest

from quorvindel import geometry

CUBE_VERTICES = [
    [0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0],
    [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1],
]  # fmt: skip
# outward-facing triangles of the unit cube
CUBE_OUT = [
    0, 2, 1, 0, 3, 2,  4, 5, 6, 4, 6, 7,  0, 1, 5, 0, 5, 4,
    2, 3, 7, 2, 7, 6,  0, 4, 7, 0, 7, 3,  1, 2, 6, 1, 6, 5,
]  # fmt: skip


def reversed_winding(indices):
    out = []
    for i in range(0, len(indices), 3):
        a, b, c = indices[i : i + 3]
        out += [a, c, b]
    return out


class UnitCube:
    """The corners of [0, 1]^3, its outward triangles, the same triangles
    wound inward, and meshes of the cube moved and scaled."""

    def __init__(self):
        self.vertices = [list(v) for v in CUBE_VERTICES]
        self.outward = list(CUBE_OUT)
        self.inward = reversed_winding(CUBE_OUT)

    def mesh(self, lo=(0.0, 0.0, 0.0), size=1.0, indices=None):
        """The cube [lo, lo + size]^3 (outward unless `indices` says otherwise)."""
        vertices = [[lo[i] + size * v[i] for i in range(3)] for v in CUBE_VERTICES]
        return geometry.PyTriangleMesh.from_raw(vertices, CUBE_OUT if indices is None else indices)


@pytest.fixture
def unit_cube():
    return UnitCube()
