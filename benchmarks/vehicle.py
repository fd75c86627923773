"""Steps per second of PyVehicle.step and the share of binding overhead.

A sedan is stepped 1M times (dt 0.01, throttle 0.6, steer 0.1) from Python,
and the same 1M steps run in a core-only C++ loop (benchmarks/vehicle_step.cpp,
compiled here against the core library with the project's flags; the first
run builds that library, see _peers.core_driver). Both must end in the same
state bit for bit; the difference in time per step is the cost of crossing
the binding layer.

Run: python benchmarks/vehicle.py   (needs a C++ compiler, g++ through apt-get
if none; CMake and Ninja come from pip when missing)
"""
import subprocess
import sys
import time

import quorvindel as qv
from _peers import core_driver

STEPS = 1_000_000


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


def core_loop(exe):
    out = subprocess.run([exe, str(STEPS)], check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), tuple(float(x) for x in out[1:])


def main():
    exe = core_driver("vehicle_step.cpp")
    py_time, py_state = python_loop()
    core_time, core_state = core_loop(exe)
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
