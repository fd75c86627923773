"""Runtime services throughput: trigger updates and force-field sampling.

Reports calls per second and splits each call into argument conversion and
the per-pair work by timing the same call with no volumes / fields.
Run: python benchmarks/services.py
"""
import random
import time

from quorvindel import ForceFieldSystem, TriggerWorld


def timed(fn, repeat):
    best = float("inf")
    for _ in range(repeat):
        t0 = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t0)
    return best


def triggers(n_volumes=1000, n_bodies=10000):
    rng = random.Random(1)
    bodies = [(i, [rng.uniform(-100, 100) for _ in range(3)], 0.5, False) for i in range(n_bodies)]
    full, empty = TriggerWorld(), TriggerWorld()
    for _ in range(n_volumes):
        c = [rng.uniform(-100, 100) for _ in range(3)]
        full.add_sphere(c, 5.0, [])
    full.update_json(0, bodies)
    t_full = timed(lambda: full.update_json(1, bodies), 3)
    t_conv = timed(lambda: empty.update_json(1, bodies), 3)
    pairs = n_volumes * n_bodies
    print(f"TriggerWorld.update_json {n_volumes} volumes x {n_bodies} bodies")
    print(f"  call: {t_full * 1e3:8.2f} ms ({1 / t_full:7.1f} calls/s), "
          f"conversion: {t_conv * 1e3:6.2f} ms, pair work: {(t_full - t_conv) * 1e3:8.2f} ms "
          f"({pairs / (t_full - t_conv) / 1e6:.0f} M pairs/s)")


def fields(n_fields=1000, n_points=10000):
    rng = random.Random(2)
    s = ForceFieldSystem()
    adders = [
        lambda: s.add_uniform([rng.random() for _ in range(3)]),
        lambda: s.add_radial_attract([rng.uniform(-10, 10) for _ in range(3)], 1.0, 2.0),
        lambda: s.add_vortex([0, 0, 0], [0, 1, 0], 1.0, 0.5),
        lambda: s.add_wind([1, 0, 0], 2.0),
        lambda: s.add_explosion([0, 0, 0], 10.0, 3.0, 0.5, 0.0),
        lambda: s.add_turbulent([0, 0, 0], 1.0, 2.0),
    ]
    for i in range(n_fields):
        adders[i % len(adders)]()
    empty = ForceFieldSystem()
    pts = [[rng.uniform(-10, 10) for _ in range(3)] for _ in range(n_points)]

    def run(system):
        f = system.force_at
        for p in pts:
            f(p, 0.5)

    t_full = timed(lambda: run(s), 3)
    t_conv = timed(lambda: run(empty), 3)
    print(f"ForceFieldSystem.force_at {n_fields} fields x {n_points} points")
    print(f"  {n_points / t_full:9.0f} calls/s; per call {t_full / n_points * 1e6:6.2f} us, of which "
          f"conversion {t_conv / n_points * 1e6:5.2f} us and field work {(t_full - t_conv) / n_points * 1e6:6.2f} us "
          f"({n_fields * n_points / (t_full - t_conv) / 1e6:.0f} M field evaluations/s)")


if __name__ == "__main__":
    triggers()
    fields()
