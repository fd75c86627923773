"""Shared helpers: an independent numpy assembly of plane-stress CST meshes."""

import numpy as np
import pytest

from quorvindel import fem


class MeshModel:
    """Nodes, triangles and materials kept on the Python side, so the same
    model can be fed to PyFemMesh and assembled independently with numpy."""

    def __init__(self, nodes, elements, materials=((2.0e11, 0.3),), thickness=1.0):
        self.nodes = [tuple(map(float, p)) for p in nodes]
        # elements: (n0, n1, n2) or (n0, n1, n2, material_id, thickness)
        self.elements = [
            tuple(e) if len(e) == 5 else (*e, 0, thickness) for e in elements
        ]
        self.materials = list(materials)

    def to_mesh(self):
        mesh = fem.PyFemMesh()
        for x, y in self.nodes:
            mesh.add_node(x, y)
        for e, nu in self.materials[1:]:
            mesh.add_material(fem.PyFemMaterial(e, nu, 1000.0))
        if self.materials[0] != (2.0e11, 0.3):
            raise ValueError("material 0 of every mesh is steel")
        for n0, n1, n2, mat, t in self.elements:
            mesh.add_element_with_material(n0, n1, n2, mat, t)
        return mesh

    def stiffness(self):
        n = 2 * len(self.nodes)
        k = np.zeros((n, n))
        xy = np.array(self.nodes)
        for n0, n1, n2, mat, t in self.elements:
            e, nu = self.materials[mat]
            (x0, y0), (x1, y1), (x2, y2) = xy[[n0, n1, n2]]
            area = 0.5 * ((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0))
            b = np.array([y1 - y2, y2 - y0, y0 - y1])
            c = np.array([x2 - x1, x0 - x2, x1 - x0])
            bm = np.zeros((3, 6))
            bm[0, 0::2] = b
            bm[1, 1::2] = c
            bm[2, 0::2] = c
            bm[2, 1::2] = b
            bm /= 2.0 * area
            d = e / (1 - nu**2) * np.array([[1, nu, 0], [nu, 1, 0], [0, 0, (1 - nu) / 2]])
            ke = t * abs(area) * bm.T @ d @ bm
            g = [2 * n0, 2 * n0 + 1, 2 * n1, 2 * n1 + 1, 2 * n2, 2 * n2 + 1]
            k[np.ix_(g, g)] += ke
        return k


def rectangle_model(nx, ny, lx=1.0, ly=1.0, thickness=1.0):
    """Same node and triangle numbering as PyFemMesh.build_rectangle."""
    nodes = [(lx / nx * i, ly / ny * j) for j in range(ny + 1) for i in range(nx + 1)]
    elements = []
    for j in range(ny):
        for i in range(nx):
            bl = j * (nx + 1) + i
            elements += [(bl, bl + 1, bl + nx + 2), (bl, bl + nx + 2, bl + nx + 1)]
    return MeshModel(nodes, elements, thickness=thickness)


@pytest.fixture
def unit_material():
    return fem.PyFemMaterial(1.0, 0.25, 1.0)


@pytest.fixture
def strip():
    """2 x 1 steel rectangle (6 nodes, 4 elements) of thickness 0.01."""
    mesh = fem.PyFemMesh()
    mesh.build_rectangle([0.0, 0.0, 2.0, 1.0], [2, 1], 0, 0.01)
    return mesh


@pytest.fixture(name="MeshModel")
def mesh_model_class():
    return MeshModel


@pytest.fixture(name="rectangle_model")
def rectangle_model_factory():
    return rectangle_model
