import random

import pytest

from quorvindel import world


def chain(fix=True):
    a = world.PyFemAssembly(3)
    a.add_bar_element(0, 1, 1000.0, 1.0)
    a.add_bar_element(1, 2, 2000.0, 2.0)
    if fix:
        a.fix_dof(0)
    a.apply_force(6, 10.0)
    a.apply_force(7, 5.0)  # a DOF no bar reaches: its load is dropped
    return a


def test_world_surface():
    with pytest.raises(TypeError, match="cannot create 'world.FemBarElement' instances"):
        world.FemBarElement()
    assert world.PyFemAssembly.__doc__.startswith("FEM assembly for a truss structure.")


def test_three_node_chain():
    a = chain()
    assert a.n_dofs == 9
    assert a.solve() is True
    assert a.all_displacements() == pytest.approx([0, 0, 0, 0.01, 0, 0, 0.02, 0, 0], abs=1e-15)
    assert a.displacement(3) == pytest.approx(0.01) and a.displacement(7) == 0.0
    assert a.element_force(0) == pytest.approx(10.0) and a.element_force(1) == pytest.approx(10.0)
    assert a.element_force(2) is None and a.displacement(9) == 0.0


def test_singular_systems_fail_and_keep_displacements():
    a = chain(fix=False)
    assert a.solve() is False
    assert a.all_displacements() == [0.0] * 9

    a = world.PyFemAssembly(5)
    a.add_bar_element(0, 1, 1000.0, 1.0)
    a.fix_dof(0)
    a.apply_force(3, 10.0)
    assert a.solve() is True
    good = a.all_displacements()
    a.add_bar_element(3, 4, 1000.0, 1.0)  # a free-floating bar
    assert a.solve() is False
    assert a.all_displacements() == good


def test_empty_assembly():
    a = world.PyFemAssembly(0)
    assert (a.n_dofs, a.solve(), a.all_displacements()) == (0, False, [])


def test_ignored_inputs():
    a = world.PyFemAssembly(3)
    a.add_bar_element(0, 5, 1000.0, 1.0)  # missing node: skipped
    a.add_bar_element(0, 1, 1000.0, 0.0)  # zero length: no stiffness
    a.add_bar_element(1, 2, 500.0, 1.0)
    a.fix_dof(3)
    a.fix_dof(3)
    a.fix_dof(9)  # beyond n_dofs
    a.apply_force(9, 1.0)
    a.apply_force(6, 2.0)
    a.apply_force(6, 3.0)
    assert a.element_force(2) == 0.0  # before any solve
    assert a.solve() is True
    assert a.displacement(6) == pytest.approx(5.0 / 500.0)
    assert a.element_force(0) == pytest.approx(1000.0 * (0.0 - a.displacement(0)))
    assert a.element_force(1) == 0.0


def test_fixing_after_assembly_takes_effect():
    a = world.PyFemAssembly(2)
    a.add_bar_element(0, 1, 100.0, 1.0)
    a.apply_force(3, 1.0)
    a.assemble()
    a.fix_dof(0)
    assert a.solve() is True
    assert a.displacement(3) == pytest.approx(0.01)


def test_assembly_keeps_forces_on_dofs_it_closes():
    a = world.PyFemAssembly(2)
    a.apply_force(3, 7.0)  # node 1 has no bar yet
    a.assemble()
    a.fix_dof(0)
    a.add_bar_element(0, 1, 100.0, 1.0)
    assert a.solve() is True
    assert a.displacement(3) == pytest.approx(0.07)


@pytest.mark.parametrize(
    "n, exc", [(2**63, ValueError), (2**40, MemoryError), (-1, OverflowError)],
    ids=["dof-count-overflow", "too-large", "negative"],
)
def test_construction_checks_size(n, exc):
    with pytest.raises(exc):
        world.PyFemAssembly(n)


class DenseTruss:
    """The dense algorithm as written out: full stiffness, penalty closure, loads
    dropped only in the solve-time right-hand side, partial pivoting with the
    first of equal maxima."""

    def __init__(self, n_nodes):
        self.n_nodes, self.n = n_nodes, 3 * n_nodes
        self.bars, self.forces, self.fixed = [], [0.0] * self.n, []
        self.u = [0.0] * self.n

    def solve(self):
        n = self.n
        k = [[0.0] * n for _ in range(n)]
        for a, b, ea, length in self.bars:
            s = ea / length if length > 1e-15 else 0.0
            if a < self.n_nodes and b < self.n_nodes:
                a, b = 3 * a, 3 * b
                k[a][a] += s
                k[a][b] -= s
                k[b][a] -= s
                k[b][b] += s
        rhs = self.forces[:]
        for i in range(n):
            if abs(k[i][i]) < 1e-30:
                k[i][i], rhs[i] = 1e20, 0.0
        for c in self.fixed:
            k[c] = [0.0] * n
            k[c][c], rhs[c] = 1e20, 0.0
        m = [k[i] + [rhs[i]] for i in range(n)]
        for col in range(n):
            best, best_v = col, abs(m[col][col])
            for r in range(col + 1, n):
                if abs(m[r][col]) > best_v:
                    best, best_v = r, abs(m[r][col])
            if best_v < 1e-15:
                return False
            m[col], m[best] = m[best], m[col]
            for i in range(col + 1, n):
                factor = m[i][col] / m[col][col]
                for j in range(col, n + 1):
                    m[i][j] -= m[col][j] * factor
        u = [0.0] * n
        for i in range(n - 1, -1, -1):
            s = 0.0
            for j in range(i + 1, n):
                s += m[i][j] * u[j]
            u[i] = (m[i][n] - s) / m[i][i]
        self.u = u
        return True


def random_truss(seed, n_nodes=8):
    """A connected tree of bars (some with negative rigidity, which makes
    lower rows win pivots), extra bars, a missing node, zero lengths, three
    fixed DOFs including node 0's and scattered loads."""
    rng = random.Random(seed)
    bars = [(rng.randrange(i), i) for i in range(1, n_nodes)]
    bars += [(rng.randrange(n_nodes + 1), rng.randrange(n_nodes)) for _ in range(rng.randint(2, 6))]
    bars = [
        (a, b, rng.choice([1.0, 1.0, -0.3]) * rng.uniform(10.0, 1e4), rng.choice([rng.uniform(0.1, 3.0), 1.0, 0.0]))
        for a, b in bars
    ]
    fixed = [0] + rng.sample(range(1, 3 * n_nodes), 2)
    forces = [(rng.randrange(3 * n_nodes), rng.uniform(-100.0, 100.0)) for _ in range(6)]
    return bars, fixed, forces


@pytest.mark.parametrize("seed", range(12))
def test_sparse_elimination_matches_dense_to_the_last_bit(seed):
    bars, fixed, forces = random_truss(seed)
    sparse, dense = world.PyFemAssembly(8), DenseTruss(8)
    for bar in bars:
        sparse.add_bar_element(*bar)
        dense.bars.append(bar)
    for dof in fixed:
        sparse.fix_dof(dof)
        dense.fixed.append(dof)
    for dof, f in forces:
        sparse.apply_force(dof, f)
        dense.forces[dof] += f
    assert sparse.solve() == dense.solve()
    assert sparse.all_displacements() == dense.u
