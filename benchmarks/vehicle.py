"""Steps per second of PyVehicle.step and the share of binding overhead.

A sedan is stepped 1M times (dt 0.01, throttle 0.6, steer 0.1) from Python,
and the same 1M steps run in a core-only C++ loop (benchmarks/vehicle_step.cpp,
compiled here against the core library of the dev build with the project's
flags). Both must end in the same state bit for bit; the difference in time
per step is the cost of crossing the binding layer.

Run by hand after scripts/dev-build:
    PYTHONPATH=build/dev python benchmarks/vehicle.py
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import quorvindel as qv
from _peers import need_tool

STEPS = 1_000_000
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORE_LIB = os.path.join(ROOT, "build", "dev", "libquorvindel_core.a")


def python_loop():
    car = qv.vehicle.PyVehicle.sedan()
    step = car.step
    start = time.perf_counter()
    for _ in range(STEPS):
        step(0.01, 0.6, 0.0, 0.1)
    elapsed = time.perf_counter() - start
    return elapsed, (car.velocity[0], car.velocity[2], car.position[0])


def empty_loop():
    def f(dt, throttle, brake, steer):
        pass

    start = time.perf_counter()
    for _ in range(STEPS):
        f(0.01, 0.6, 0.0, 0.1)
    return time.perf_counter() - start


def core_loop():
    if not os.path.exists(CORE_LIB):
        sys.exit("needs build/dev/libquorvindel_core.a (run scripts/dev-build)")
    cxx = os.environ.get("CXX") or shutil.which("c++") or need_tool("g++", "g++")
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "vehicle_step")
        subprocess.run(
            [cxx, "-std=c++20", "-O2", "-ffp-contract=off", "-fno-fast-math", "-I", os.path.join(ROOT, "src"),
             os.path.join(ROOT, "benchmarks", "vehicle_step.cpp"), CORE_LIB, "-o", exe],
            check=True,
        )
        out = subprocess.run([exe, str(STEPS)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), tuple(float(x) for x in out[1:])


def main():
    py_time, py_state = python_loop()
    core_time, core_state = core_loop()
    call_time = empty_loop()
    if py_state != core_state:
        sys.exit(f"state differs: python {py_state}, core {core_state}")
    rows = [
        ("PyVehicle.step from Python", py_time),
        ("core loop (C++)", core_time),
        ("empty Python call, same arguments", call_time),
    ]
    print(f"{STEPS} steps of a sedan (dt 0.01, throttle 0.6, steer 0.1); final vx {py_state[0]:.6f} m/s")
    print(f"{'loop':<36}{'steps/s':>14}{'us/step':>10}")
    for name, t in rows:
        print(f"{name:<36}{STEPS / t:>14,.0f}{t / STEPS * 1e6:>10.3f}")
    overhead = py_time - core_time
    print(f"binding overhead: {overhead / STEPS * 1e6:.3f} us/step, {overhead / py_time:.0%} of the Python step")
    print(f"Python step / core step: {py_time / core_time:.2f}x")


if __name__ == "__main__":
    main()
