import math
import os
import random

import numpy as np
import pytest

import quorvindel as qv
from quorvindel import PhysicsWorld, RigidBodyConfig


def test_free_fall_one_step():
    w = PhysicsWorld()
    h = w.add_sphere_body(1.0, 0.0, 10.0, 0.0, 0.5)
    w.step(0.1)
    assert w.get_velocity(h) == (0.0, -9.81 * 0.1, 0.0)
    assert w.get_position(h) == (0.0, 10 - 9.81 * 0.1 * 0.1, 0.0)
    assert w.time() == 0.1


def test_massless_dynamic_body_keeps_its_position():
    w = PhysicsWorld()
    h = w.add_sphere_body(0.0, 1.0, 2.0, 3.0, 0.5)
    w.apply_force(h, 5.0, 5.0, 5.0)
    w.step(0.1)
    assert w.get_position(h) == (1.0, 2.0, 3.0)


def two_spheres(va=0.0, vb=0.0, xb=1.5, mass_b=1.0):
    """Unit-radius spheres at x = 0 (mass 1) and x = xb in a world without gravity."""
    w = PhysicsWorld.with_zero_gravity()
    a = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    b = w.add_sphere_body(mass_b, xb, 0.0, 0.0, 1.0)
    w.set_velocity(a, va, 0.0, 0.0)
    w.set_velocity(b, vb, 0.0, 0.0)
    return w, a, b


def test_overlapping_pair_records_contact_and_shares_the_push():
    w, a, b = two_spheres()
    w.step(0.1)
    (c,) = w.get_contacts()
    assert (c.body_a, c.body_b) == (a, b)
    assert c.normal == (1.0, 0.0, 0.0)
    assert c.contact_point == (1.0, 0.0, 0.0)
    assert (c.depth, c.impulse, c.friction, c.restitution) == (0.5, 0.0, 0.5, 0.3)
    # baumgarte 0.2 * depth 0.5 = 0.1 in total, split by inverse mass
    assert w.get_position(a)[0] == pytest.approx(-0.05, abs=1e-15)
    assert w.get_position(b)[0] == pytest.approx(1.55, abs=1e-15)
    assert w.get_velocity(a) == (0.0, 0.0, 0.0)


def test_push_is_shared_by_inverse_mass():
    # masses 1 and 3: shares 3/4 and 1/4 of 0.1
    w, a, b = two_spheres(mass_b=3.0)
    w.step(0.1)
    assert w.get_position(a)[0] == pytest.approx(-0.075, abs=1e-15)
    assert w.get_position(b)[0] == pytest.approx(1.525, abs=1e-15)


@pytest.mark.parametrize(
    "va, vb, impulse, after",
    [
        (1.0, -1.0, 1.3, (-0.3, 0.3)),  # vrel = -2, K = 2, j = 1.3 * 2 / 2
        (-1.0, 1.0, 0.0, (-1.0, 1.0)),  # moving apart: push only
    ],
    ids=["approaching", "separating"],
)
def test_restitution_impulse(va, vb, impulse, after):
    # overlap remains after integration, whichever way they move
    w, a, b = two_spheres(va, vb)
    w.step(0.01)
    (c,) = w.get_contacts()
    assert c.impulse == pytest.approx(impulse, abs=1e-15)
    assert w.get_velocity(a)[0] == pytest.approx(after[0], abs=1e-15)
    assert w.get_velocity(b)[0] == pytest.approx(after[1], abs=1e-15)


def test_coincident_spheres_use_the_up_normal():
    w = PhysicsWorld.with_zero_gravity()
    w.add_sphere_body(1.0, 1.0, 2.0, 3.0, 0.5)
    w.add_sphere_body(1.0, 1.0, 2.0, 3.0, 0.25)
    w.step(0.1)
    (c,) = w.get_contacts()
    assert c.normal == (0.0, 1.0, 0.0)
    assert c.contact_point == (1.0, 2.5, 3.0)
    assert c.depth == 0.75


def test_only_the_first_sphere_collides():
    w = PhysicsWorld()
    ground = RigidBodyConfig.static_body(0.0, 0.0, 0.0)
    ground.add_box(10.0, 1.0, 10.0)
    w.add_rigid_body(ground)
    ball = w.add_sphere_body(1.0, 0.0, 1.2, 0.0, 0.5)
    for _ in range(10):
        w.step(0.05)
    assert w.contact_count() == 0
    assert w.get_position(ball)[1] < 0.0  # fell through the box


def test_later_pairs_see_moved_bodies():
    # 0-1 overlap by 0.25 and push 1 by 0.025 towards 2, which it touched
    # exactly (no contact) before the push.
    w = PhysicsWorld.with_zero_gravity()
    for x in (0.0, 1.75, 3.75):
        w.add_sphere_body(1.0, x, 0.0, 0.0, 1.0)
    w.step(0.1)
    pairs = [(c.body_a, c.body_b) for c in w.get_contacts()]
    assert pairs == [(0, 1), (1, 2)]
    assert w.get_contacts()[1].depth == pytest.approx(0.025, abs=1e-15)


def test_sleeping_body_is_immovable_in_contacts():
    w = PhysicsWorld.with_zero_gravity()
    sleeper = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    ball = w.add_sphere_body(1.0, 1.5, 0.0, 0.0, 1.0)
    w.sleep_body(sleeper)
    w.set_velocity(ball, -1.0, 0.0, 0.0)
    w.step(0.1)
    (c,) = w.get_contacts()
    # the ball takes the whole impulse (K = 1) and the whole push
    assert c.impulse == pytest.approx(1.3, abs=1e-15)
    assert w.get_velocity(ball)[0] == pytest.approx(0.3, abs=1e-15)
    assert w.get_position(ball)[0] == pytest.approx(1.4 + 0.2 * 0.6, abs=1e-15)
    assert w.get_position(sleeper) == (0.0, 0.0, 0.0)
    assert w.is_sleeping(sleeper)  # contacts never wake


def test_static_and_sleeping_pairs_are_recorded_but_not_moved():
    w = PhysicsWorld.with_zero_gravity()
    for x in (0.0, 1.0):
        c = RigidBodyConfig.static_body(x, 0.0, 0.0)
        c.add_sphere(1.0)
        w.add_rigid_body(c)
    for x in (10.0, 11.0):
        w.sleep_body(w.add_sphere_body(1.0, x, 0.0, 0.0, 1.0))
    w.step(0.1)
    assert [(c.body_a, c.body_b) for c in w.get_contacts()] == [(0, 1), (2, 3)]
    assert w.all_positions_flat() == [0.0, 0, 0, 1.0, 0, 0, 10.0, 0, 0, 11.0, 0, 0]
    assert w.sleeping_count() == 2


def test_falls_asleep_on_the_fifth_quiet_step():
    w = PhysicsWorld.with_zero_gravity()
    h = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 0.5)
    w.set_velocity(h, 0.005, 0.0, 0.0)
    for _ in range(4):
        w.step(0.1)
    assert not w.is_sleeping(h)
    w.step(0.1)
    assert w.is_sleeping(h) and w.get_velocity(h) == (0.0, 0.0, 0.0)
    # set_velocity wakes but keeps the timer: asleep again after one quiet step
    w.set_velocity(h, 0.001, 0.0, 0.0)
    w.step(0.1)
    assert w.is_sleeping(h)
    # wake_body resets the timer
    w.wake_body(h)
    w.step(0.1)
    assert not w.is_sleeping(h)


def test_sleep_rules_follow_the_config():
    config = qv.SimConfig.zero_gravity()
    config.sleep_enabled = False
    w = PhysicsWorld.from_config(config)
    h = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 0.5)
    c = RigidBodyConfig.dynamic(1.0)
    c.set_can_sleep(False)
    k = w.add_rigid_body(c)
    for _ in range(10):
        w.step(0.1)
    assert not w.is_sleeping(h)
    w2 = PhysicsWorld.with_zero_gravity()
    k = w2.add_rigid_body(c)
    for _ in range(10):
        w2.step(0.1)
    assert not w2.is_sleeping(k)


def test_substeps():
    def world():
        w = PhysicsWorld()
        w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
        w.add_sphere_body(2.0, 0.5, 1.0, 0.0, 1.0)
        return w

    one, zero = world(), world()
    one.step(0.1)
    zero.step_substeps(0.1, 0)
    assert zero.all_positions_flat() == one.all_positions_flat()
    assert zero.time() == 0.1

    four, manual = world(), world()
    four.step_substeps(0.1, 4)
    for _ in range(4):
        manual.step(0.1 / 4)
    assert four.all_positions_flat() == manual.all_positions_flat()
    assert four.all_velocities_flat() == manual.all_velocities_flat()
    assert four.time() == manual.time() == pytest.approx(0.1)


def test_orientation_integrates_the_spin():
    w = PhysicsWorld.with_zero_gravity()
    h = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    w.set_angular_velocity(h, 0.0, 0.0, 2.0)
    w.step(0.1)
    # q + 0.05 * ((0, 0, 2, 0) ⊗ q) = (0, 0, 0.1, 1), normalised
    n = math.sqrt(0.1 * 0.1 + 1.0)
    assert w.get_orientation(h) == (0.0, 0.0, 0.1 / n, 1.0 / n)


def quat_mul(a, b):
    """Hamilton product of (x, y, z, w) quaternions."""
    x1, y1, z1, w1 = a
    x2, y2, z2, w2 = b
    return (
        w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
        w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
        w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2,
        w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2,
    )


def spin_closed_form(omega, t, q0):
    """exp(ω t) ⊗ q0: q0 turned by |ω| t about the world axis ω."""
    speed = math.sqrt(sum(c * c for c in omega))
    s = math.sin(speed * t / 2) / speed
    return quat_mul((omega[0] * s, omega[1] * s, omega[2] * s, math.cos(speed * t / 2)), q0)


def reference_orientation_step(q, omega, dt):
    """q + h · ((ω, 0) ⊗ q) from the old components, then normalised, in the world's order."""
    h = 0.5 * dt
    wx, wy, wz = omega
    x, y, z, w = q
    r = (
        x + h * (w * wx + wy * z - wz * y),
        y + h * (w * wy + wz * x - wx * z),
        z + h * (w * wz + wx * y - wy * x),
        w + h * (-x * wx - y * wy - z * wz),
    )
    n = math.sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3])
    return (r[0] / n, r[1] / n, r[2] / n, r[3] / n)


def assert_same_rotation(got, want, tol):
    sign = 1.0 if sum(a * b for a, b in zip(got, want)) >= 0 else -1.0
    assert [sign * c for c in got] == pytest.approx(list(want), abs=tol)


S45 = math.sqrt(0.5)
ORIENTATION_CASES = [
    # (start orientation, world angular velocity)
    ((S45, 0.0, 0.0, S45), (0.0, 2.0, 0.0)),  # turned 90° about x, spun about world y
    ((0.2, -0.5, 0.4, 0.7416198487095663), (1.3, -0.7, 2.1)),
    ((0.0, 0.0, -S45, S45), (-0.4, 0.0, 1.9)),
    ((0.0, 0.0, 0.0, 1.0), (0.9, 1.1, -1.7)),
]


@pytest.mark.parametrize("q0, omega", ORIENTATION_CASES)
def test_orientation_turns_about_the_world_axis(q0, omega):
    w = PhysicsWorld.with_zero_gravity()
    h = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    w.set_orientation(h, *q0)
    w.set_angular_velocity(h, *omega)
    q = w.get_orientation(h)
    dt, steps = 1e-3, 1500
    for _ in range(steps):
        w.step(dt)
        q = reference_orientation_step(q, omega, dt)
    got = w.get_orientation(h)
    assert got == q
    assert w.get_angular_velocity(h) == omega
    # Explicit Euler with renormalisation: the error grows as t·|ω|³·dt²/12.
    assert_same_rotation(got, spin_closed_form(omega, steps * dt, q0), 1e-5)


@pytest.mark.parametrize(
    "position, force, point",
    [
        ((1.0, -2.0, 0.5), (0.0, 300.0, 400.0), (1.5, -1.0, 1.5)),
        ((0.0, 0.0, 0.0), (0.0, 0.0, 400.0), (1.0, 0.0, 0.0)),
    ],
)
def test_spin_from_a_force_at_a_point_turns_a_turned_body(position, force, point):
    q0 = (0.2, -0.5, 0.4, 0.7416198487095663)
    mass, radius, dt, steps = 2.0, 0.5, 1e-3, 1000
    w = PhysicsWorld.with_zero_gravity()
    c = RigidBodyConfig.dynamic(mass, *position)
    c.add_sphere(radius)
    c.set_can_sleep(False)
    h = w.add_rigid_body(c)
    w.set_orientation(h, *q0)
    q = w.get_orientation(h)
    w.apply_force_at(h, *force, *point)
    w.step(dt)
    # The torque (p − x) × F lands in the world-frame angular velocity.
    r = [point[k] - position[k] for k in range(3)]
    torque = (r[1] * force[2] - r[2] * force[1], r[2] * force[0] - r[0] * force[2], r[0] * force[1] - r[1] * force[0])
    omega = w.get_angular_velocity(h)
    assert list(omega) == pytest.approx([c / (0.4 * mass * radius * radius) * dt for c in torque], rel=1e-12)
    q = reference_orientation_step(q, omega, dt)
    for _ in range(steps - 1):
        w.step(dt)
        q = reference_orientation_step(q, omega, dt)
    assert w.get_orientation(h) == q
    assert_same_rotation(w.get_orientation(h), spin_closed_form(omega, steps * dt, q0), 1e-6)


# ---------------------------------------------------------------------------
# A plain-Python model of the step for spheres, evaluated in the same order,
# to pin the world's results to the last bit on a crowded random scene.


def reference_step(bodies, gravity, dt, baumgarte=0.2):
    for b in bodies:
        if b["static"] or b["sleeping"]:
            continue
        inv = 1.0 / b["mass"] if b["mass"] > 0 else 0.0
        b["v"] = [(b["v"][k] + (b["mass"] * gravity[k] + 0.0) * inv * dt) * 1.0 for k in range(3)]
        b["p"] = [b["p"][k] + b["v"][k] * dt for k in range(3)]
    contacts = []
    for i in range(len(bodies)):
        for j in range(i + 1, len(bodies)):
            a, b = bodies[i], bodies[j]
            d = [b["p"][k] - a["p"][k] for k in range(3)]
            d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2]
            rs = a["r"] + b["r"]
            if d2 >= rs * rs:
                continue
            dist = math.sqrt(d2)
            n = [x / dist for x in d] if dist > 1e-12 else [0.0, 1.0, 0.0]
            e = (0.3 + 0.3) / 2.0
            dv = [b["v"][k] - a["v"][k] for k in range(3)]
            vrel = dv[0] * n[0] + dv[1] * n[1] + dv[2] * n[2]
            ia, ib = a["inv"](), b["inv"]()
            ksum = ia + ib
            j_imp = -(1.0 + e) * vrel / ksum if vrel < 0 and ksum > 1e-12 else 0.0
            depth = a["r"] + b["r"] - dist
            contacts.append((i, j, depth, j_imp))
            c = baumgarte * depth / max(dt, 1e-6)
            for body, sign, inv in ((a, -1.0, ia), (b, 1.0, ib)):
                if inv > 0:
                    push = c * dt * inv / ksum
                    body["v"] = [body["v"][k] + sign * (n[k] * j_imp / body["mass"]) for k in range(3)]
                    body["p"] = [body["p"][k] + sign * (n[k] * push) for k in range(3)]
    return contacts


def test_crowded_scene_matches_the_reference_model():
    rng = random.Random(7)
    w = PhysicsWorld()
    model = []
    for i in range(40):
        p = [rng.uniform(-2, 2), rng.uniform(0, 3), rng.uniform(-2, 2)]
        r = rng.uniform(0.2, 0.6)
        static = i % 7 == 0
        mass = 0.0 if static else rng.choice([0.5, 1.0, 3.0])
        c = RigidBodyConfig.static_body(*p) if static else RigidBodyConfig.dynamic(mass, *p)
        c.add_sphere(r)
        c.set_can_sleep(False)
        w.add_rigid_body(c)
        body = {"p": p, "v": [0.0, 0.0, 0.0], "r": r, "mass": mass, "static": static, "sleeping": False}
        body["inv"] = (lambda b: lambda: 0.0 if b["static"] or b["sleeping"] or b["mass"] <= 0 else 1.0 / b["mass"])(body)
        model.append(body)
    w.sleep_body(5)
    model[5]["sleeping"] = True
    for _ in range(15):
        w.step(1 / 60)
        expected = reference_step(model, (0.0, -9.81, 0.0), 1 / 60)
        got = [(c.body_a, c.body_b, c.depth, c.impulse) for c in w.get_contacts()]
        assert got == expected
    assert w.all_positions_flat() == [x for b in model for x in b["p"]]
    assert w.all_velocities_flat() == [x for b in model for x in b["v"]]


# ---------------------------------------------------------------------------
# A world large enough for the grid search of the contact phase, against the
# same model with the overlap scan of each row done by NumPy (elementwise, so
# the same roundings): every contact and every body to the last bit.


def reference_step_rows(P, V, R, mass, movable, static, sleeping, rest, fric, gravity, dt, baumgarte=0.2):
    n = len(R)
    for i in range(n):
        if static[i] or sleeping[i]:
            continue
        inv = 1.0 / mass[i] if mass[i] > 0 else 0.0
        for k in range(3):
            V[i, k] = (V[i, k] + (mass[i] * gravity[k] + 0.0) * inv * dt) * 1.0
            P[i, k] = P[i, k] + V[i, k] * dt
    inv_mass = [1.0 / mass[i] if movable[i] else 0.0 for i in range(n)]
    dt_floor = max(dt, 1e-6)
    contacts = []
    for i in range(n - 1):
        j = i + 1
        while j < n:
            d = P[j:] - P[i]
            d2 = d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1] + d[:, 2] * d[:, 2]
            rs = R[i] + R[j:]
            hits = np.flatnonzero(~(d2 >= rs * rs))
            if not len(hits):
                break
            j += int(hits[0])
            ax, ay, az = (float(x) for x in P[i])
            dx, dy, dz = float(P[j, 0]) - ax, float(P[j, 1]) - ay, float(P[j, 2]) - az
            dist = math.sqrt(dx * dx + dy * dy + dz * dz)
            nrm = (dx / dist, dy / dist, dz / dist) if dist > 1e-12 else (0.0, 1.0, 0.0)
            e = (rest[i] + rest[j]) / 2.0
            dv = [float(V[j, k]) - float(V[i, k]) for k in range(3)]
            vrel = dv[0] * nrm[0] + dv[1] * nrm[1] + dv[2] * nrm[2]
            ksum = inv_mass[i] + inv_mass[j]
            imp = -(1.0 + e) * vrel / ksum if vrel < 0.0 and ksum > 1e-12 else 0.0
            ra, rb = float(R[i]), float(R[j])
            depth = ra + rb - dist
            point = (ax + ra * nrm[0], ay + ra * nrm[1], az + ra * nrm[2])
            contacts.append((i, j, point, nrm, depth, (fric[i] + fric[j]) / 2.0, e, imp))
            c = baumgarte * depth / dt_floor
            for body, sign in ((i, -1.0), (j, 1.0)):
                if movable[body]:
                    push = c * dt * inv_mass[body] / ksum if ksum > 0.0 else 0.0
                    for k in range(3):
                        V[body, k] = V[body, k] + sign * (nrm[k] * imp / mass[body])
                        P[body, k] = P[body, k] + sign * (nrm[k] * push)
            j += 1
    return contacts


def test_large_scene_matches_the_row_scan_model():
    # Triples of overlapping spheres scattered through a wide box: sparse
    # enough for the grid, crowded enough for pushes that chain.
    rng = random.Random(11)
    n = 900
    w = PhysicsWorld()
    P, V = np.zeros((n, 3)), np.zeros((n, 3))
    R = np.zeros(n)
    mass, static, sleeping, rest, fric = [], [], [], [], []
    for i in range(n):
        if i % 3 == 0:
            p = [rng.uniform(-16.0, 16.0), rng.uniform(0.0, 32.0), rng.uniform(-16.0, 16.0)]
        else:
            p = [P[i - 1, k] + rng.uniform(-0.5, 0.5) for k in range(3)]
        r = rng.uniform(0.2, 0.5)
        is_static = i % 11 == 0
        m = 0.0 if is_static or i % 17 == 0 else rng.choice([0.5, 1.0, 3.0])
        c = RigidBodyConfig.static_body(*p) if is_static else RigidBodyConfig.dynamic(m, *p)
        c.add_sphere(r)
        c.set_can_sleep(False)
        c.set_restitution(rng.uniform(0.0, 1.0))
        c.set_friction(rng.uniform(0.0, 1.0))
        w.add_rigid_body(c)
        P[i], R[i] = p, r
        mass.append(m)
        static.append(is_static)
        sleeping.append(i % 13 == 0 and not is_static)
        rest.append(c.restitution)
        fric.append(c.friction)
        if sleeping[i]:
            w.sleep_body(i)
    movable = [not static[i] and not sleeping[i] and mass[i] > 0 for i in range(n)]
    total = 0
    for _ in range(8):
        w.step(1 / 60)
        expected = reference_step_rows(P, V, R, mass, movable, static, sleeping, rest, fric, (0.0, -9.81, 0.0), 1 / 60)
        got = [
            (c.body_a, c.body_b, c.contact_point, c.normal, c.depth, c.friction, c.restitution, c.impulse)
            for c in w.get_contacts()
        ]
        assert got == expected
        total += len(got)
    assert total > 100
    assert w.all_positions_flat() == P.ravel().tolist()
    assert w.all_velocities_flat() == V.ravel().tolist()


# ---------------------------------------------------------------------------
# Where the overlap test decides alone: exact touching, empty spheres, and
# centres or radii that are not finite. Worlds of fewer than a few hundred
# spheres are searched by the plain loop over all pairs; the wide worlds
# below, by the grid.


def contact_rows(w):
    return [
        (c.body_a, c.body_b, c.contact_point, c.normal, c.depth, c.friction, c.restitution, c.impulse)
        for c in w.get_contacts()
    ]


def touching_pairs_world(pairs, seed):
    """Pairs of spheres whose centres lie exactly rA + rB apart (|d|² = (rA + rB)²
    to the last bit), spread out so that no other two come near."""
    rng = random.Random(seed)
    w = PhysicsWorld.with_zero_gravity()
    gaps = [((0.75, 0.0, 0.0), 0.5, 0.25), ((0.0, 0.0, -0.75), 0.25, 0.5), ((0.75, 1.0, 0.0), 0.5, 0.75)]
    for k in range(pairs):
        p = [8.0 * rng.randrange(-60, 60) for _ in range(3)]
        d, ra, rb = gaps[k % len(gaps)]
        w.add_sphere_body(1.0, *p, ra)
        w.add_sphere_body(1.0, *(p[i] + d[i] for i in range(3)), rb)
    return w


@pytest.mark.parametrize(
    "make",
    [
        # a chain of alternate radii, each sphere touching the next: the
        # neighbour comes first in a row of eight or more and in the short
        # rows at the end
        pytest.param(lambda: chain_world(20), id="chain of 20"),
        pytest.param(lambda: chain_world(3), id="chain of 3"),
        # each sphere's partner is the last of its row, behind the blocks of eight
        pytest.param(lambda: touching_pairs_world(1, 1), id="one pair"),
        pytest.param(lambda: mirrored_world(13), id="first and last of 13"),
        pytest.param(lambda: touching_pairs_world(300, 2), id="300 pairs, grid"),
    ],
)
def test_spheres_that_exactly_touch_are_not_in_contact(make):
    w = make()
    before = w.all_positions_flat()
    for _ in range(2):
        w.step(0.1)
        assert w.contact_count() == 0
    assert w.all_positions_flat() == before


def chain_world(n):
    w = PhysicsWorld.with_zero_gravity()
    for k in range(n):
        w.add_sphere_body(1.0, 0.75 * k, 0.0, 0.0, 0.5 if k % 2 == 0 else 0.25)
    return w


def mirrored_world(n):
    """Sphere 0 touches sphere n - 1 only; the ones between sit far off."""
    w = PhysicsWorld.with_zero_gravity()
    w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 0.5)
    for k in range(n - 2):
        w.add_sphere_body(1.0, 0.0, 10.0 + 3.0 * k, 0.0, 1.0)
    w.add_sphere_body(1.0, 0.75, 1.0, 0.0, 0.75)
    return w


def test_exactly_touching_pairs_meet_once_they_overlap():
    # The control of the table above: a push of one ulp inwards is a contact.
    w = chain_world(20)
    w.set_position(19, math.nextafter(0.75 * 19, 0.0), 0.0, 0.0)
    w.set_position(1, math.nextafter(0.75, 0.0), 0.0, 0.0)
    w.step(0.1)
    assert [(c.body_a, c.body_b) for c in w.get_contacts()] == [(0, 1), (18, 19)]


@pytest.mark.parametrize("radius", [0.0, -0.0, -0.5])
def test_sphere_without_volume_inside_another_is_passed_over(radius):
    w = PhysicsWorld.with_zero_gravity()
    big = w.add_sphere_body(1.0, 0.0, 0.0, 0.0, 1.0)
    dot = w.add_sphere_body(1.0, 0.1, 0.0, 0.0, radius)
    w.step(0.1)
    assert w.contact_count() == 0
    assert (w.get_position(big), w.get_position(dot)) == ((0.0, 0.0, 0.0), (0.1, 0.0, 0.0))


NAN, INF = math.nan, math.inf

# (radius, position, static) of each bad body; they take the first slots.
BAD_BODIES = {
    "NaN x": [(0.5, (NAN, 0.0, 0.0), False)],
    "NaN z": [(0.5, (1.0, 2.0, NAN), False)],
    "+inf x": [(0.5, (INF, 0.0, 0.0), False)],
    "two at +inf": [(0.5, (INF, 0.0, 0.0), False), (0.5, (INF, 0.0, 0.0), False)],
    "-inf y, static": [(0.5, (0.0, -INF, 0.0), True)],
    "infinite radius": [(INF, (0.0, 0.0, 0.0), False)],
    "infinite radius, static": [(INF, (5.0, 0.0, 0.0), True)],
    "NaN radius": [(NAN, (0.0, 0.0, 0.0), False)],
}


def spread_world(n, bad, removed=False, seed=5):
    """The bad bodies, then n spheres of radius 0.5 spread over ±1000 without
    gravity, every tenth overlapping the one before. With removed=True the bad
    bodies' slots are emptied, so the others keep their handles."""
    rng = random.Random(seed)
    w = PhysicsWorld.with_zero_gravity()
    for radius, position, static in bad:
        c = RigidBodyConfig.static_body(*position) if static else RigidBodyConfig.dynamic(1.0, *position)
        c.add_sphere(radius)
        w.add_rigid_body(c)
    first = w.body_count()
    p = None
    for k in range(n):
        if k % 10 == 1:
            p = [p[0] + 0.6, p[1] + 0.2, p[2] - 0.3]
        else:
            p = [rng.uniform(-1000.0, 1000.0) for _ in range(3)]
        h = w.add_sphere_body(1.0, *p, 0.5)
        w.set_velocity(h, rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1))
    if removed:
        for h in range(first):
            w.remove_body(h)
    return w, first


@pytest.mark.parametrize("n", [2000, 150], ids=["grid", "all pairs"])
@pytest.mark.parametrize("bad", BAD_BODIES.values(), ids=BAD_BODIES.keys())
def test_a_body_that_is_not_finite_meets_nothing(bad, n):
    # Not a contact, not a push in either direction: the others step as if
    # the bad bodies were not there, and those stay where they were.
    w, first = spread_world(n, bad)
    alone, _ = spread_world(n, bad, removed=True)
    stays = [repr(w.get_position(h)) for h in range(first)]
    for _ in range(3):
        w.step(1 / 60)
        alone.step(1 / 60)
        assert contact_rows(w) == contact_rows(alone)
        assert w.contact_count() >= n // 10 - 1
    assert w.all_positions_flat()[3 * first :] == alone.all_positions_flat()
    assert w.all_velocities_flat()[3 * first :] == alone.all_velocities_flat()
    assert [repr(w.get_position(h)) for h in range(first)] == stays


@pytest.mark.skipif(not os.path.exists("/proc/self/clear_refs"), reason="needs Linux /proc")
def test_a_nan_body_in_a_wide_world_costs_no_memory():
    # Were it in contact with all 2,000 others, the second step would
    # record two million contacts (about 180 MB).
    def peak_resident():
        with open("/proc/self/status") as f:
            return next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmHWM:"))

    w, _ = spread_world(2000, BAD_BODIES["NaN x"])
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # restart the peak resident size from the current one
    start = peak_resident()
    counts = []
    for _ in range(3):
        w.step(1 / 60)
        counts.append(w.contact_count())
    assert peak_resident() - start < 64 << 20
    assert counts == [200] * 3


@pytest.mark.parametrize("spread", [0, 2000], ids=["all pairs", "grid"])
def test_a_body_pushed_to_infinity_meets_nothing_after(spread):
    # A push of baumgarte 1e308 sends the first pair to (±inf, NaN, NaN)
    # (0 · inf along y and z); the later pairs of those two are no contacts,
    # and the spheres beyond keep their places.
    config = qv.SimConfig.zero_gravity()
    config.baumgarte_factor = 1e308
    w = PhysicsWorld.from_config(config)
    for x in (0.0, 1.5, 2.5, 100.0):
        w.add_sphere_body(1.0, x, 0.0, 0.0, 1.0)
    rng = random.Random(9)
    for _ in range(spread):
        w.add_sphere_body(1.0, *(rng.uniform(3000.0, 5000.0) for _ in range(3)), 0.5)
    before = w.all_positions_flat()
    w.step(1 / 60)
    assert [(c.body_a, c.body_b) for c in w.get_contacts()] == [(0, 1)]
    assert [repr(c) for c in w.all_positions_flat()[:6]] == ["-inf", "nan", "nan", "inf", "nan", "nan"]
    assert w.all_positions_flat()[6:] == before[6:]
