"""Plane-stress cantilever: quorvindel's CG solve and modal analysis against SciPy.

Run:  python benchmarks/fem.py   (installs scipy when missing)

For each mesh (left edge pinned, a downward load spread over the right edge)
the static problem is solved by quorvindel.fem.PyFemSolver and by
scipy.sparse.linalg.cg on the same penalised matrix and right-hand side,
assembled here independently with numpy; both use the absolute residual
tolerance 1e-10 from a zero start. The modal analysis extracts the same number
of dominant modes with quorvindel.fem.ModalAnalyzer and
scipy.sparse.linalg.eigsh on the stiffness of the free DOFs.
"""

import time

import numpy as np
from _peers import need

sp = need("scipy.sparse", "scipy")
spla = need("scipy.sparse.linalg", "scipy")

from quorvindel import fem

LENGTH, HEIGHT, THICKNESS = 2.0, 1.0, 0.01
E, NU = 2.0e11, 0.3
LOAD = -1000.0
TOL = 1e-10
MAX_ITER = 200_000
MODES = 6


def build(nx, ny):
    mesh = fem.PyFemMesh()
    mesh.build_rectangle([0.0, 0.0, LENGTH, HEIGHT], [nx, ny], 0, THICKNESS)
    pinned = mesh.left_boundary_nodes(1e-9)
    mesh.pin_left_boundary(1e-9)
    right = mesh.right_boundary_nodes(1e-9)
    loads = []
    for j, node in enumerate(right):
        share = 0.5 if j in (0, ny) else 1.0
        loads.append((node, share * LOAD / ny))
        mesh.apply_nodal_force(node, 0.0, share * LOAD / ny)
    return mesh, pinned, loads


def assemble(nx, ny):
    """CST stiffness of the build_rectangle numbering, vectorised."""
    xs = np.linspace(0.0, LENGTH, nx + 1)
    ys = np.linspace(0.0, HEIGHT, ny + 1)
    gx, gy = np.meshgrid(xs, ys)
    xy = np.column_stack([gx.ravel(), gy.ravel()])
    j, i = np.meshgrid(np.arange(ny), np.arange(nx), indexing="ij")
    bl = (j * (nx + 1) + i).ravel()
    tris = np.empty((2 * bl.size, 3), dtype=np.int64)
    tris[0::2] = np.column_stack([bl, bl + 1, bl + nx + 2])
    tris[1::2] = np.column_stack([bl, bl + nx + 2, bl + nx + 1])
    p = xy[tris]  # (E, 3, 2)
    x, y = p[..., 0], p[..., 1]
    area = 0.5 * ((x[:, 1] - x[:, 0]) * (y[:, 2] - y[:, 0]) - (x[:, 2] - x[:, 0]) * (y[:, 1] - y[:, 0]))
    b = np.column_stack([y[:, 1] - y[:, 2], y[:, 2] - y[:, 0], y[:, 0] - y[:, 1]])
    c = np.column_stack([x[:, 2] - x[:, 1], x[:, 0] - x[:, 2], x[:, 1] - x[:, 0]])
    bm = np.zeros((len(tris), 3, 6))
    bm[:, 0, 0::2] = b
    bm[:, 1, 1::2] = c
    bm[:, 2, 0::2] = c
    bm[:, 2, 1::2] = b
    bm /= (2.0 * area)[:, None, None]
    d = E / (1 - NU**2) * np.array([[1, NU, 0], [NU, 1, 0], [0, 0, (1 - NU) / 2]])
    ke = THICKNESS * np.abs(area)[:, None, None] * np.einsum("eki,kl,elj->eij", bm, d, bm)
    dofs = np.stack([2 * tris, 2 * tris + 1], axis=2).reshape(len(tris), 6)
    rows = np.repeat(dofs, 6, axis=1).ravel()
    cols = np.tile(dofs, (1, 6)).ravel()
    n = 2 * len(xy)
    return sp.coo_matrix((ke.ravel(), (rows, cols)), shape=(n, n)).tocsr()


def timed(fn, repeat):
    best = float("inf")
    for _ in range(repeat):
        t0 = time.perf_counter()
        out = fn()
        best = min(best, time.perf_counter() - t0)
    return best, out


def static_row(nx, ny):
    mesh, pinned, loads = build(nx, ny)
    solver = fem.PyFemSolver.with_settings(MAX_ITER, TOL)
    repeat = 3 if nx <= 40 else 1
    t_q, res = timed(lambda: solver.solve(mesh), repeat)

    k = assemble(nx, ny).tolil()
    f = np.zeros(k.shape[0])
    for node, fy in loads:
        f[2 * node + 1] += fy
    for node in pinned:
        for g in (2 * node, 2 * node + 1):
            k[g, g] += 1e30
    k = k.tocsr()
    count = [0]

    def run_scipy():
        count[0] = 0

        def cb(_):
            count[0] += 1

        return spla.cg(k, f, x0=np.zeros_like(f), rtol=0.0, atol=TOL, maxiter=MAX_ITER, callback=cb)

    t_s, (u_s, info) = timed(run_scipy, repeat)
    u_q = np.array(res.displacements)
    rel = np.linalg.norm(u_q - u_s) / np.linalg.norm(u_s)
    return {
        "mesh": f"{nx}x{ny}",
        "dofs": k.shape[0],
        "q_iter": res.solver_iterations,
        "q_ok": res.converged,
        "q_time": t_q,
        "s_iter": count[0],
        "s_ok": info == 0,
        "s_time": t_s,
        "rel": rel,
    }


def modal_row(nx, ny):
    mesh, pinned, _ = build(nx, ny)
    analyzer = fem.ModalAnalyzer(MODES)
    t_q, res = timed(lambda: analyzer.analyze(mesh), 1)

    k = assemble(nx, ny)
    fixed = {d for n in pinned for d in (2 * n, 2 * n + 1)}
    free = np.array([i for i in range(k.shape[0]) if i not in fixed])
    kf = k[free][:, free].tocsc()
    t_s, vals = timed(lambda: spla.eigsh(kf, k=MODES, which="LM", return_eigenvectors=False), 1)
    omega_s = np.sort(np.sqrt(np.abs(vals)))[::-1]
    omega_q = np.array(res.natural_frequencies)
    return {
        "mesh": f"{nx}x{ny}",
        "free": len(free),
        "q_time": t_q,
        "s_time": t_s,
        "rel": float(np.max(np.abs(omega_q - omega_s) / omega_s)),
    }


def main():
    meshes = [(20, 10), (40, 20), (80, 40)]
    print("Static solve (CG, absolute tolerance 1e-10, zero start)")
    head = (
        f"{'mesh':>6} {'DOFs':>6} | {'qv iters':>8} {'qv s':>8} {'qv us/it':>9} | "
        f"{'sp iters':>8} {'sp s':>8} {'sp us/it':>9} | {'per-it ratio':>12} {'|du|/|u|':>9}"
    )
    print(head)
    print("-" * len(head))
    for nx, ny in meshes:
        r = static_row(nx, ny)
        q_it = 1e6 * r["q_time"] / max(r["q_iter"], 1)
        s_it = 1e6 * r["s_time"] / max(r["s_iter"], 1)
        flags = ("" if r["q_ok"] else " (qv not converged)") + ("" if r["s_ok"] else " (sp not converged)")
        print(
            f"{r['mesh']:>6} {r['dofs']:>6} | {r['q_iter']:>8} {r['q_time']:>8.4f} {q_it:>9.1f} | "
            f"{r['s_iter']:>8} {r['s_time']:>8.4f} {s_it:>9.1f} | {s_it / q_it:>11.2f}x {r['rel']:>9.1e}{flags}"
        )
    print("(qv time includes assembly and stresses; per-it ratio > 1 means quorvindel is faster)")
    print()
    print(f"Modal analysis ({MODES} dominant modes)")
    head = f"{'mesh':>6} {'free':>6} | {'qv s':>8} | {'eigsh s':>8} | {'ratio':>7} {'max rel dw':>10}"
    print(head)
    print("-" * len(head))
    for nx, ny in meshes:
        r = modal_row(nx, ny)
        print(
            f"{r['mesh']:>6} {r['free']:>6} | {r['q_time']:>8.4f} | {r['s_time']:>8.4f} | "
            f"{r['s_time'] / r['q_time']:>6.2f}x {r['rel']:>10.1e}"
        )
    print("(ratio > 1 means quorvindel is faster)")


if __name__ == "__main__":
    main()
