"""Call every public callable of the module with random arguments.

    python fuzz/fuzz_api.py SEED ROUNDS

Constructors, static methods, module functions, methods and property setters
of objects made along the way are called with random scalars, lists and
earlier results. Python exceptions are expected; a crash or a sanitizer report
(scripts/asan-run python3 fuzz/fuzz_api.py SEED ROUNDS) is a finding, and the
last line of /tmp/fuzz_api_SEED.log names the call. Random sizes can ask for
up to the machine's memory: elsewhere than under the sanitizer, an
address-space limit (ulimit -v) bounds them, as in .ci/run.
Writers may be called with random paths, so the sweep runs in a scratch
directory.
"""
import faulthandler
import inspect
import math
import random
import os
import re
import sys
import tempfile

import quorvindel

faulthandler.enable()
seed = int(sys.argv[1]) if len(sys.argv) > 1 else 0
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
rng = random.Random(seed)
log = open(f"/tmp/fuzz_api_{seed}.log", "w", buffering=1)

SCALARS = [0, 1, 2, 3, -1, 7, 100, 1000, 2**31, 2**32, 2**63, 2**64 - 1, -2**63, 0.0, -0.0, 0.5, 1.5, -2.5,
           1e300, -1e300, 1e-300, math.nan, math.inf, -math.inf, True, False, None, "x", "", "\n", "Normal",
           "xyz", "steel", b"ab", (), [], {}]
NUMBERS = [0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 1e9, 1e-9, math.nan, math.inf, 0, 1, 2, 5, -3]
EXPECTED = (ValueError, TypeError, OverflowError, RuntimeError, IndexError, KeyError, MemoryError, OSError,
            AttributeError)

objects = []
succeeded = set()


def rand_list(depth):
    n = rng.choice([0, 1, 2, 3, 4, 6, 9, 12])
    kind = rng.random()
    if kind < 0.6 or depth > 1:
        return [rng.choice(NUMBERS) for _ in range(n)]
    if kind < 0.85:
        return [rand_list(depth + 1) for _ in range(n)]
    return tuple(rand_arg(depth + 1) for _ in range(n))


def rand_arg(depth=0):
    r = rng.random()
    if r < 0.5:
        return rng.choice(SCALARS)
    if r < 0.85:
        return rand_list(depth)
    if objects and depth == 0:
        return rng.choice(objects)
    return rng.choice(SCALARS)


def arity(f):
    m = re.match(r"\w+\((.*?)\)", getattr(f, "__doc__", "") or "")
    if not m:
        return rng.randint(0, 4)
    return len([p for p in m.group(1).split(",") if p.strip() and p.strip() not in ("self", "*args", "**kwargs")])


def keep(result):
    if result is None or isinstance(result, (int, float, str, bytes, list, tuple, bool)):
        return
    if len(objects) < 300:
        objects.append(result)
    else:
        objects[rng.randrange(300)] = result


def call(f, label):
    n = arity(f)
    for extra in (0, rng.choice([0, 1, -1])):
        args = [rand_arg() for _ in range(max(0, n + extra))]
        log.write(f"{label} {args!r:.300}\n")
        try:
            keep(f(*args))
            succeeded.add(label)
        except EXPECTED:
            pass


def main():
    os.chdir(tempfile.mkdtemp(prefix="fuzz_api_"))
    modules = [quorvindel] + [getattr(quorvindel, n) for n in quorvindel.__all__
                              if inspect.ismodule(getattr(quorvindel, n))]
    classes = [getattr(m, n) for m in modules for n in m.__all__ if isinstance(getattr(m, n), type)]
    functions = [getattr(m, n) for m in modules for n in m.__all__
                 if callable(getattr(m, n)) and not isinstance(getattr(m, n), type)]
    for _ in range(rounds):
        r = rng.random()
        if r < 0.3:
            cls = rng.choice(classes)
            # Static methods are plain functions on the class (instance methods are bound ones).
            statics = [getattr(cls, a) for a in dir(cls)
                       if not a.startswith("_") and type(inspect.getattr_static(cls, a)).__name__ == "nb_func"]
            f = rng.choice([cls] + statics)
            call(f, f"{cls.__name__}.{getattr(f, '__name__', '?')}")
        elif r < 0.4:
            f = rng.choice(functions)
            call(f, f.__name__)
        elif objects:
            o = rng.choice(objects)
            names = [a for a in dir(type(o)) if not a.startswith("_")]
            if not names:
                continue
            a = rng.choice(names)
            try:
                attr = getattr(o, a)
            except EXPECTED:
                continue
            if callable(attr):
                call(attr, f"{type(o).__name__}.{a}")
            else:
                v = rand_arg()
                log.write(f"set {type(o).__name__}.{a} = {v!r:.200}\n")
                try:
                    setattr(o, a, v)
                except EXPECTED:
                    pass
    print(f"seed {seed}: {rounds} rounds, {len(succeeded)} callables succeeded at least once")


if __name__ == "__main__":
    main()
