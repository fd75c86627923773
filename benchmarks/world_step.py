"""Steps per second of PhysicsWorld against pybullet on the same sphere drop.

N spheres (radius 0.5, mass 1) start on a grid above a static ground sphere
(radius 100, top at y = 0) and fall for 200 steps of 1/60 s, one sub-step
per step. Both engines start from the same positions; only the stepping loop
is timed. Run by hand: python benchmarks/world_step.py  (needs pybullet).
"""
import math
import sys
import time

import quorvindel as qv

SIZES = (250, 1000, 2000)
STEPS = 200
DT = 1.0 / 60.0
RADIUS = 0.5
GROUND_RADIUS = 100.0


def drop_positions(n, spacing=1.1):
    side = max(1, math.ceil(n ** (1.0 / 3.0)))
    offset = (side - 1) * spacing / 2.0
    out = []
    for i in range(n):
        x, rest = i % side, i // side
        z, y = rest % side, rest // side
        out.append((x * spacing - offset, 1.0 + y * spacing, z * spacing - offset))
    return out


def run_quorvindel(positions):
    world = qv.PhysicsWorld()
    ground = qv.RigidBodyConfig.static_body(0.0, -GROUND_RADIUS, 0.0)
    ground.add_sphere(GROUND_RADIUS)
    world.add_rigid_body(ground)
    for x, y, z in positions:
        world.add_sphere_body(1.0, x, y, z, RADIUS)
    start = time.perf_counter()
    for _ in range(STEPS):
        world.step(DT)
    elapsed = time.perf_counter() - start
    return STEPS / elapsed, world.contact_count()


def run_pybullet(positions):
    import pybullet as pb

    client = pb.connect(pb.DIRECT)
    try:
        pb.setGravity(0.0, -9.81, 0.0, physicsClientId=client)
        pb.setTimeStep(DT, physicsClientId=client)
        pb.setPhysicsEngineParameter(numSubSteps=1, physicsClientId=client)
        ground = pb.createCollisionShape(pb.GEOM_SPHERE, radius=GROUND_RADIUS, physicsClientId=client)
        pb.createMultiBody(0.0, ground, basePosition=(0.0, -GROUND_RADIUS, 0.0), physicsClientId=client)
        ball = pb.createCollisionShape(pb.GEOM_SPHERE, radius=RADIUS, physicsClientId=client)
        for p in positions:
            pb.createMultiBody(1.0, ball, basePosition=p, physicsClientId=client)
        start = time.perf_counter()
        for _ in range(STEPS):
            pb.stepSimulation(physicsClientId=client)
        elapsed = time.perf_counter() - start
        contacts = len(pb.getContactPoints(physicsClientId=client))
    finally:
        pb.disconnect(client)
    return STEPS / elapsed, contacts


def main():
    try:
        import pybullet  # noqa: F401
    except ImportError:
        sys.exit("pybullet is not installed: pip install pybullet")
    print(f"{STEPS} steps of {DT:.5f} s, spheres of radius {RADIUS} dropped on a ground sphere")
    print(f"{'N':>6} {'quorvindel steps/s':>19} {'pybullet steps/s':>17} {'ratio':>7}"
          f" {'contacts (qv / pb)':>19}")
    for n in SIZES:
        positions = drop_positions(n)
        qv_rate, qv_contacts = run_quorvindel(positions)
        pb_rate, pb_contacts = run_pybullet(positions)
        print(f"{n:>6} {qv_rate:>19.1f} {pb_rate:>17.1f} {qv_rate / pb_rate:>6.2f}x"
              f" {f'{qv_contacts} / {pb_contacts}':>19}", flush=True)


if __name__ == "__main__":
    main()
