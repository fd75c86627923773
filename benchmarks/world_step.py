"""PhysicsWorld.step against pybullet and MuJoCo on the same falling lattice.

    python benchmarks/world_step.py [N ...]

N spheres (radius 0.5, mass 1) start on a loose cubic lattice (spacing 1.1,
so no two touch) whose lowest layer is 2 m above the ground, and fall freely
under gravity with dt = 1/60 s, one sub-step per step. The ground is a plane
in pybullet and MuJoCo and a static sphere of radius 1000 (top at height 0)
in quorvindel, whose world collides spheres only; no engine reaches it in the
timed steps, so each step is integration plus a broad phase that finds no
contact. MuJoCo runs with its arena raised to 4 GB (its default is too small
for the larger lattices); its z axis points up where ours and pybullet's y
axis does.

For each engine and size the same lattice is built, stepped once untimed and
then timed for STEPS steps of the user's call (world.step, pb.stepSimulation,
mujoco.mj_step) REPEATS times. Each cell shows the median microseconds per
step and, after it, the spread: half the range of the repeats over the
median. "ns/body" is our median per body-step: constant when the step is
linear in N. The last columns are the ratios of each reference's median to
ours (above 1: we are faster), MuJoCo last; two closing lines give our cost
per body-step against that of the smallest N and, last, the MuJoCo ratios.
MuJoCo's compiled models are kept in the temporary directory: its compiler
takes about 9 minutes for 32,000 free bodies, once.

The references are installed with pip when they are missing. Pin the run to
one core on a busy machine: taskset -c 3 python benchmarks/world_step.py
"""
import hashlib
import math
import os
import statistics
import sys
import tempfile
import time

import quorvindel as qv
from _peers import need

SIZES = (1000, 2000, 8000, 32000)
STEPS = 30
REPEATS = 7
DT = 1.0 / 60.0
RADIUS = 0.5
SPACING = 1.1
BOTTOM = 2.0
GROUND_RADIUS = 1000.0


def lattice(n):
    """(x, height, z) of n lattice points, lowest layer at BOTTOM."""
    side = max(1, math.ceil(n ** (1.0 / 3.0)))
    offset = (side - 1) * SPACING / 2.0
    out = []
    for i in range(n):
        x, rest = i % side, i // side
        z, y = rest % side, rest // side
        out.append((x * SPACING - offset, BOTTOM + y * SPACING, z * SPACING - offset))
    return out


def timed(step):
    """Microseconds per step of STEPS calls after one untimed call."""
    step()
    start = time.perf_counter()
    for _ in range(STEPS):
        step()
    return (time.perf_counter() - start) / STEPS * 1e6


def quorvindel_runs(points):
    def build():
        world = qv.PhysicsWorld()
        ground = qv.RigidBodyConfig.static_body(0.0, -GROUND_RADIUS, 0.0)
        ground.add_sphere(GROUND_RADIUS)
        world.add_rigid_body(ground)
        for x, y, z in points:
            world.add_sphere_body(1.0, x, y, z, RADIUS)
        return world

    runs = []
    for _ in range(REPEATS):
        world = build()
        runs.append(timed(lambda: world.step(DT)))
        assert world.contact_count() == 0, "the lattice reached the ground"
    return runs


def pybullet_runs(pb, points):
    client = pb.connect(pb.DIRECT)
    try:
        pb.setGravity(0.0, -9.81, 0.0, physicsClientId=client)
        pb.setTimeStep(DT, physicsClientId=client)
        pb.setPhysicsEngineParameter(numSubSteps=1, physicsClientId=client)
        plane = pb.createCollisionShape(pb.GEOM_PLANE, planeNormal=(0.0, 1.0, 0.0), physicsClientId=client)
        pb.createMultiBody(0.0, plane, physicsClientId=client)
        ball = pb.createCollisionShape(pb.GEOM_SPHERE, radius=RADIUS, physicsClientId=client)
        ids = [pb.createMultiBody(1.0, ball, basePosition=p, physicsClientId=client) for p in points]
        runs = []
        for _ in range(REPEATS):
            for body, p in zip(ids, points):
                pb.resetBasePositionAndOrientation(body, p, (0.0, 0.0, 0.0, 1.0), physicsClientId=client)
                pb.resetBaseVelocity(body, (0.0, 0.0, 0.0), (0.0, 0.0, 0.0), physicsClientId=client)
            runs.append(timed(lambda: pb.stepSimulation(physicsClientId=client)))
            assert not pb.getContactPoints(physicsClientId=client), "the lattice reached the ground"
    finally:
        pb.disconnect(client)
    return runs


def mujoco_runs(mujoco, points):
    bodies = "".join(
        f'<body pos="{x!r} {z!r} {y!r}"><freejoint/><geom type="sphere" size="{RADIUS}" mass="1"/></body>'
        for x, y, z in points
    )
    xml = (
        '<mujoco><size memory="4G"/>'
        f'<option timestep="{DT!r}" gravity="0 0 -9.81"/>'
        f'<worldbody><geom type="plane" size="0 0 1"/>{bodies}</worldbody></mujoco>'
    )
    # MuJoCo's compiler takes minutes for the larger lattices (about 9 at
    # 32,000 free bodies): keep the compiled model between runs.
    digest = hashlib.sha256(f"{mujoco.__version__}\n{xml}".encode()).hexdigest()[:16]
    cache = os.path.join(tempfile.gettempdir(), "quorvindel-benchmarks", f"mujoco-lattice-{len(points)}-{digest}.mjb")
    if os.path.exists(cache):
        model = mujoco.MjModel.from_binary_path(cache)
    else:
        print(f"  compiling the MuJoCo model of {len(points)} bodies (kept in {cache}) ...", flush=True)
        model = mujoco.MjModel.from_xml_string(xml)
        os.makedirs(os.path.dirname(cache), exist_ok=True)
        mujoco.mj_saveModel(model, cache, None)
    data = mujoco.MjData(model)
    runs = []
    for _ in range(REPEATS):
        mujoco.mj_resetData(model, data)
        runs.append(timed(lambda: mujoco.mj_step(model, data)))
        assert data.ncon == 0, "the lattice reached the ground"
    return runs


def cell(runs):
    median = statistics.median(runs)
    spread = (max(runs) - min(runs)) / 2.0 / median * 100.0
    return median, f"{median:>10.1f} ±{spread:4.1f}%"


def main():
    sizes = [int(a) for a in sys.argv[1:]] or list(SIZES)
    pb = need("pybullet")
    mujoco = need("mujoco")
    print(f"quorvindel {qv.__version__}, pybullet {pb.getAPIVersion()}, mujoco {mujoco.__version__}")
    print(f"falling lattice, dt {DT:.5f} s, {STEPS} timed steps x {REPEATS} repeats; "
          "µs per step: median ±spread")
    header = (f"{'N':>6} {'quorvindel':>17} {'ns/body':>8} {'pybullet':>17} {'ratio':>7}"
              f" {'MuJoCo':>17} {'ratio':>7}")
    print(header)
    print("-" * len(header))
    per_body, ratios = {}, {}
    for n in sizes:
        points = lattice(n)
        ours, our_text = cell(quorvindel_runs(points))
        bullet, bullet_text = cell(pybullet_runs(pb, points))
        mj, mj_text = cell(mujoco_runs(mujoco, points))
        per_body[n], ratios[n] = ours * 1000.0 / n, mj / ours
        print(f"{n:>6} {our_text} {per_body[n]:>8.1f} {bullet_text} {bullet / ours:>6.2f}x"
              f" {mj_text} {ratios[n]:>6.2f}x", flush=True)
    first = min(per_body)
    print("ns per body-step against N = " + f"{first}: "
          + ", ".join(f"{n}: {per_body[n] / per_body[first]:.2f}x" for n in per_body))
    print("MuJoCo / quorvindel, median per step: " + ", ".join(f"{n}: {ratios[n]:.2f}x" for n in ratios))

if __name__ == "__main__":
    main()
