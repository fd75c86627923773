"""Long calls for the Ctrl-C test, run one per child process.

Each case builds its object, prints "go", then makes a call that would run for
tens of seconds. The parent sends SIGINT once it reads "go". The child reports
"<exception> <seconds> <handler calls>" after its check has shown the object
consistent (whole iterations done, nothing half applied) and still usable;
"finished" when the call ran to its end. The SIGINT handler is Python's own
unless the second argument names another (see main).

    python interrupt_cases.py <case> [default|raises|returns]
"""
import math
import signal
import sys
import time

import numpy as np

import quorvindel as q
from quorvindel import constraints, fem, geometry, lbm, md, rigid, sph, vehicle, viz

H = 2.0**-20  # a substep length that sums exactly: k substeps take k * H
MAX_U32 = 2**32 - 1
MAX_U64 = 2**64 - 1

CASES = {}


def case(fn):
    CASES[fn.__name__] = fn
    return fn


def whole_steps(k_estimate, replay, interrupted, spread=3):
    """The k near k_estimate for which replay(k) gives the interrupted state."""
    for k in range(max(0, k_estimate - spread), k_estimate + spread + 1):
        if replay(k) == interrupted:
            return k
    raise AssertionError(f"no whole number of iterations near {k_estimate} gives the interrupted state")


# -- steps and substeps --------------------------------------------------------


@case
def world_step_substeps():
    def build():
        w = q.PhysicsWorld()
        for x in (0.0, 3.0, 6.0, 6.8):  # the last two overlap
            w.add_sphere_body(1.0, x, 10.0, 0.0, 0.5)
        return w

    def state(w):
        return w.time(), w.all_positions_flat(), w.all_velocities_flat()

    w = build()

    def replay(k):
        fresh = build()
        fresh.step_substeps(k * H, k)
        return state(fresh)

    def check():
        k = w.time() / H
        assert k == int(k) and k > 0
        assert state(w) == replay(int(k))
        w.step(0.01)

    return lambda: w.step_substeps(2**31 * H, 2**31), check


@case
def rigid_pipeline_substeps():
    w, p = rigid.PyWorld(), rigid.PyPhysicsPipeline()

    def check():
        k = p.step_count
        assert 0 < k < MAX_U32
        assert w.time == k * H and p.total_steps() == k
        p.step(w, H, 1)
        assert p.step_count == k + 1

    return lambda: p.step(w, MAX_U32 * H, MAX_U32), check


def pbd_solver(substeps):
    # A chain of 100 particles and one more on its own, falling from rest.
    n = 101
    s = constraints.PyPbdSolver([float(v) for i in range(n) for v in (i, 0.0, 0.0)], [1.0] * n)
    for i in range(n - 2):
        s.add_stretch(i, i + 1, 0.0)
    s.substeps = substeps
    return s


def substeps_from_fall(y, y_prev, g):
    # Verlet from rest: after k substeps a free particle's last move is k g H^2.
    return round((y - y_prev) / (g * H * H))


@case
def pbd_substeps():
    s = pbd_solver(MAX_U32)

    def replay(k):
        fresh = pbd_solver(k)
        fresh.step(k * H)
        return fresh.positions, fresh.prev_positions

    def check():
        k = whole_steps(substeps_from_fall(s.positions[-2], s.prev_positions[-2], s.gravity[1]), replay,
                        (s.positions, s.prev_positions))
        assert k > 0
        s.substeps = 1
        s.step(H)

    return lambda: s.step(MAX_U32 * H), check


def xpbd_solver(substeps):
    x = q.XpbdSolver()
    n = 101
    for i in range(n):
        x.add_particle((float(i), 0.0, 0.0), 1.0)
    for i in range(n - 2):
        x.add_distance_constraint(i, i + 1, 1.0, 0.0)
    x.set_substeps(substeps)
    return x


@case
def xpbd_substeps():
    x = xpbd_solver(MAX_U32)

    def state(s):
        return s.all_positions(), [s.particle_velocity(i, 1.0) for i in range(s.particle_count())]

    def replay(k):
        fresh = xpbd_solver(k)
        fresh.step(k * H)
        return state(fresh)

    def check():
        fall = x.particle_velocity(100, 1.0)[1]
        k = whole_steps(substeps_from_fall(fall, 0.0, -9.81), replay, state(x))
        assert k > 0
        x.set_substeps(1)
        x.step(H)

    return lambda: x.step(MAX_U32 * H), check


@case
def lbm_run():
    def build():
        return lbm.PyLbmSimulation(lbm.PyLbmConfig.lid_driven_cavity())

    s = build()

    def check():
        k = s.step_count
        fresh = build()
        fresh.run(k)
        assert k > 0 and s.get_density_field() == fresh.get_density_field()
        s.step()

    return lambda: s.run(MAX_U64), check


@case
def md_run():
    def build():
        c = md.PyMdConfig()
        c.box_size = 10.0
        s = md.PyMdSimulation(c)
        for i in range(64):
            s.add_atom([1.1 * (i % 4), 1.1 * (i // 4 % 4), 1.1 * (i // 16)], 0)
        return s

    s = build()

    def check():
        k = s.step_count()
        fresh = build()
        fresh.run(0.001, k)
        assert k > 0 and s.all_positions() == fresh.all_positions()
        assert s.all_velocities() == fresh.all_velocities()
        s.step(0.001)

    return lambda: s.run(0.001, MAX_U64), check


# -- solver iterations and passes -------------------------------------------------


@case
def pgs_iterations():
    n = 1000
    args = ([1.0] * n, [2.0 + i % 7 for i in range(n)], [-1e9] * n, [1e9] * n)

    def solver(iterations):
        s = constraints.PyConstraintSolver.default_pgs()
        s.velocity_iterations, s.tolerance = iterations, 0.0  # a residual never falls below 0
        return s

    s = solver(MAX_U32)

    def check():
        s.velocity_iterations = 5
        assert s.solve(*args) == solver(5).solve(*args)

    return lambda: s.solve(*args), check


def control_system():
    # Order 300, dense: a step costs about 90 000 multiplications.
    n = 300
    c = constraints.PyControlSystem.first_order_lag(1.0)
    c.order = n
    c.a_matrix = [-0.001 * (1 + (i * 7) % 5) for i in range(n * n)]
    c.b_matrix = [1.0] * n
    c.c_matrix = [1.0 / n] * n
    c.d_matrix = [0.0]
    c.state = [0.0] * n
    return c


@case
def control_step_response():
    c = control_system()
    dt = 0.001

    def check():
        # The state is that of some whole number of steps from zero.
        fresh = control_system()
        for _ in range(100_000):
            if fresh.state == c.state:
                break
            fresh.step_euler([1.0], dt)
        else:
            raise AssertionError("state is not that of a whole number of steps")
        assert any(c.state)
        assert c.step_response(dt, 3) == control_system().step_response(dt, 3)

    return lambda: c.step_response(dt, 10**6), check


def fem_beam(nx, ny):
    mesh = fem.PyFemMesh()
    m = mesh.add_material(fem.PyFemMaterial.steel())
    mesh.build_rectangle([0.0, 0.0, 10.0, 1.0], [nx, ny], m, 0.01)
    mesh.pin_left_boundary(1e-9)
    mesh.apply_nodal_force(mesh.num_nodes() - 1, 0.0, -1000.0)
    return mesh


@case
def fem_cg_iterations():
    mesh = fem_beam(1000, 100)
    nodes = mesh.num_nodes()

    def check():
        assert mesh.num_nodes() == nodes
        short = fem.PyFemSolver.with_settings(3, 0.0)
        assert short.solve(mesh).displacements == short.solve(fem_beam(1000, 100)).displacements

    return lambda: fem.PyFemSolver.with_settings(MAX_U64, 0.0).solve(mesh), check


@case
def fem_modal_iterations():
    mesh = fem_beam(100, 10)
    a = fem.ModalAnalyzer(2)
    a.max_iter, a.tolerance = MAX_U64, 0.0

    def check():
        a.max_iter = 20
        fresh = fem.ModalAnalyzer(2)
        fresh.max_iter, fresh.tolerance = 20, 0.0
        assert a.analyze(mesh).natural_frequencies == fresh.analyze(fem_beam(100, 10)).natural_frequencies

    return lambda: a.analyze(mesh), check


def wavy_grid(n):
    xs, ys = np.meshgrid(np.arange(n + 1, dtype=float), np.arange(n + 1, dtype=float))
    vertices = np.stack([xs.ravel(), ys.ravel(), np.sin(xs.ravel())], 1)
    a = (np.arange(n)[None, :] + (n + 1) * np.arange(n)[:, None]).ravel()
    b, c = a + 1, a + n + 1
    indices = np.stack([a, b, c + 1, a, c + 1, c], 1).ravel()
    return geometry.PyTriangleMesh.from_raw(vertices, indices.tolist())


@case
def mesh_smooth_passes():
    m = wavy_grid(200)

    def check():
        # Vertices of a whole number of passes, and normals to match them.
        fresh = wavy_grid(200)
        target = m.get_vertices()
        for _ in range(100_000):
            if fresh.compute_volume() == m.compute_volume() and fresh.get_vertices() == target:
                break
            fresh.smooth(1)
        else:
            raise AssertionError("vertices are not those of a whole number of passes")
        assert m.get_normals() == geometry.PyTriangleMesh.from_raw(target, m.get_indices()).get_normals()
        m.smooth(1)

    return lambda: m.smooth(MAX_U64), check


def ring_track():
    # alpha = 2 mirrors each point through its neighbours' midpoint: the line
    # never settles.
    a = np.linspace(0.0, 6.28, 10_000)
    return vehicle.PyRacingLine([vehicle.TrackPoint(float(x), float(y), 5.0) for x, y in zip(100 * np.cos(a), 100 * np.sin(a))])


@case
def racing_line_optimize():
    r = ring_track()

    def check():
        fresh = ring_track()
        for _ in range(1_000_000):
            if fresh.total_curvature() == r.total_curvature() and fresh.racing_line == r.racing_line:
                break
            fresh.optimize_step(2.0)
        else:
            raise AssertionError("line is not that of a whole number of steps")
        r.optimize(1, 2.0)

    return lambda: r.optimize(MAX_U32, 2.0), check


@case
def truss_solve():
    # A hub joined to every node: eliminating it first fills the whole matrix.
    n = 3000
    a = q.world.PyFemAssembly(n)
    for i in range(1, n):
        a.add_bar_element(0, i, 1.0, 1.0)
    for i in range(1, n - 1):
        a.add_bar_element(i, i + 1, 1.0, 1.0)
    a.fix_dof(0)
    a.apply_force(3 * (n - 1), 1.0)
    before = a.all_displacements()

    def check():
        assert a.all_displacements() == before
        assert a.element_force(0) == 0.0

    return a.solve, check


# -- sweeps over grids and all pairs --------------------------------------------------


@case
def render_triangles():
    # 100 000 triangles that each cover half the image.
    t = 100_000
    z = np.repeat(np.arange(t, dtype=float), 3)
    xy = np.tile([0.0, 0.0, 1.0, 0.0, 0.0, 1.0], t).reshape(-1, 2)
    vertices = np.column_stack([xy, z]).ravel().tolist()
    indices = list(range(3 * t))
    material = viz.PyMaterial([1.0, 0.0, 0.0, 1.0])
    r = viz.PyMeshRenderer(vertices, indices, material)
    black = [0, 0, 0, 255]

    def check():
        fresh = viz.PyMeshRenderer(vertices, indices, material)
        assert r.render_to_buffer(8, 8, black) == fresh.render_to_buffer(8, 8, black)

    return lambda: r.render_to_buffer(2000, 2000, black), check


def sphere_points(n):
    p = np.random.default_rng(1).standard_normal((n, 3))
    return p / np.linalg.norm(p, axis=1)[:, None]


@case
def point_cloud_reconstruct():
    points = sphere_points(40_000)
    cloud = geometry.PyPointCloud.from_points(points)

    def check():
        assert cloud.get_points() == points.tolist()
        got = cloud.poisson_reconstruct_res(4)
        want = geometry.PyPointCloud.from_points(points).poisson_reconstruct_res(4)
        assert got.get_vertices() == want.get_vertices()

    return lambda: cloud.poisson_reconstruct_res(128), check


@case
def mesh_union():
    v, _, idx = viz.generate_sphere_mesh(1.0, 135, 135)
    v = np.asarray(v).reshape(-1, 3)
    a = geometry.PyTriangleMesh.from_raw(v, idx)
    b = geometry.PyTriangleMesh.from_raw(v + 0.5, idx)
    a_vertices, b_vertices = a.get_vertices(), b.get_vertices()

    def union_of_caps():
        # The first 600 triangles of each sphere: caps that overlap.
        return geometry.PyCsg.union(geometry.PyTriangleMesh.from_raw(v, idx[:1800]),
                                    geometry.PyTriangleMesh.from_raw(v + 0.5, idx[:1800]))

    caps = union_of_caps()

    def check():
        assert a.get_vertices() == a_vertices and b.get_vertices() == b_vertices
        again = union_of_caps()
        assert again.get_vertices() == caps.get_vertices() and again.get_indices() == caps.get_indices()

    return lambda: geometry.PyCsg.union(a, b), check


@case
def sph_global_adaptive_h():
    s = sph.PySphSimulation(sph.PySphConfig.water())
    s.add_particles(np.random.default_rng(1).random((40_000, 3)).tolist())
    positions = s.all_positions()

    def check():
        assert s.all_positions() == positions
        assert s.adaptive_h(0, 1) == s.closest_neighbor(0)[1]

    return lambda: s.global_adaptive_h(8), check


@case
def spatial_grid_pairs():
    g = q.SpatialGrid(1.0)
    for i, p in enumerate(np.random.default_rng(1).random((150_000, 3)).tolist()):
        g.insert(i, p)

    def check():
        assert g.len() == 150_000
        assert g.nearest(g.position(7)) == (7, 0.0)

    return lambda: g.pairs_within_radius(0.0), check


@case
def ewald_pairs():
    atoms = md.AtomSet(1000.0)
    atoms.register_type(md.AtomTypeDesc.sodium_ion())
    for p in (1000.0 * np.random.default_rng(1).random((100_000, 3))).tolist():
        atoms.add_atom(p, 0)

    def check():
        assert atoms.len() == 100_000
        few = md.AtomSet(1000.0)
        few.register_type(md.AtomTypeDesc.sodium_ion())
        few.add_atom([0.0, 0.0, 0.0], 0)
        few.add_atom([1.0, 0.0, 0.0], 0)
        assert math.isfinite(md.ewald_real_space_energy(few, 0.3, 5.0))

    return lambda: md.ewald_real_space_energy(atoms, 0.3, 1e-3), check


class FromHandler(Exception):
    pass


def main(name, handler="default"):
    # SIGINT handlers: Python's own, one that raises, one that only counts.
    calls = []

    def raising(signum, frame):
        calls.append(signum)
        raise FromHandler

    def counting(signum, frame):
        calls.append(signum)

    # Python installs its own handler only when SIGINT is not ignored at
    # startup, and a background job of a non-interactive shell starts with it
    # ignored: install it here so the default case does not depend on that.
    handlers = {"default": signal.default_int_handler, "raises": raising, "returns": counting}
    signal.signal(signal.SIGINT, handlers[handler])
    call, check = CASES[name]()
    print("go", flush=True)
    start = time.perf_counter()
    try:
        call()
    except (KeyboardInterrupt, FromHandler) as e:
        elapsed = time.perf_counter() - start
        raised = type(e).__name__
    else:
        print("finished", time.perf_counter() - start, flush=True)
        return
    check()
    print(raised, elapsed, len(calls), flush=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
