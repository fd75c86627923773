"""Scene JSON speed: SceneDescription.to_json / from_json against the standard
library's json.dumps / json.loads of the same document as a dict.

    python benchmarks/json_io.py [bodies]

Both sides write the indented form (two spaces) and read the same text; the
best of several repeats is reported.
"""

import json
import sys
import time

from quorvindel import SceneBuilder, SceneDescription


def best_time(fn, repeats=7):
    best = float("inf")
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t0)
    return best


def make_scene(n):
    b = SceneBuilder("benchmark")
    b.with_gravity(0.0, -9.81, 0.0)
    b.with_dt(1.0 / 120.0)
    b.add_ground_plane("ground")
    for i in range(n - 1):
        b.add_sphere(f"body_{i}", i * 0.37, 1.0 + (i % 17) * 0.25, -i * 0.013, 0.1 + (i % 5) * 0.05, i % 10 == 0)
    return b.build()


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000
    scene = make_scene(n)
    text = scene.to_json()
    as_dict = json.loads(text)
    assert json.dumps(as_dict, indent=2) == text  # the same document on both sides
    assert SceneDescription.from_json(text).to_json() == text

    rows = [
        ("to_json", best_time(scene.to_json), best_time(lambda: json.dumps(as_dict, indent=2))),
        ("from_json", best_time(lambda: SceneDescription.from_json(text)), best_time(lambda: json.loads(text))),
    ]
    print(f"scene of {n} bodies, {len(text) / 1e6:.2f} MB of JSON")
    print(f"{'operation':<10} {'quorvindel':>12} {'json (stdlib)':>14} {'speed-up':>9}")
    for name, ours, ref in rows:
        print(f"{name:<10} {ours * 1e3:>9.2f} ms {ref * 1e3:>11.2f} ms {ref / ours:>8.1f}x")


if __name__ == "__main__":
    main()
