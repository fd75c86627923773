"""Fuzz the text readers: no input may crash, hang or raise anything but the
documented ValueError. Targets: scene, snapshot, replay, clip, obj; each input
is one document. Seeds live in fuzz/seeds/<target> (python fuzz/make_seeds.py).

Coverage-guided, with atheris over the clang build:

    pip install atheris
    fuzz/build-native                  # clang build with coverage and ASan
    python fuzz/make_seeds.py
    LD_PRELOAD=$(clang -print-file-name=libclang_rt.asan-x86_64.so) ASAN_OPTIONS=detect_leaks=0 \
      PYTHONPATH=build/fuzz python fuzz/fuzz_readers.py scene -max_total_time=600 corpus/scene fuzz/seeds/scene

(copy the seeds into a corpus folder first; the fuzzer writes new inputs there).

A fixed dose without coverage, on any build (CI runs it on the sanitizer build
of scripts/asan-run), needs no atheris:

    python fuzz/fuzz_readers.py scene --runs 20000 --seed 1 fuzz/seeds/scene

Each run picks a seed uniformly with a generator seeded by --seed and applies
one to four byte-level mutations (libFuzzer without coverage keeps mutating
the few inputs it happened to credit). The input being read is kept in
/tmp/fuzz_readers_<target>_<seed>.input, so a crash leaves it behind; any other
failure prints it and exits with status 1.
"""
import argparse
import hashlib
import os
import random
import re
import sys

TARGETS = {
    "scene": lambda q, text: q.SceneDescription.from_json(text),
    "snapshot": lambda q, text: q.WorldSnapshot.from_json(text),
    "replay": lambda q, text: q.ReplayRecord.from_json(text),
    "clip": lambda q, text: q.AnimationPlayer(text),
    "obj": lambda q, text: q.geometry.py_obj_string_to_mesh(text),
}

# Errors a reader may raise for bad input.
EXPECTED = (ValueError,)


def as_text(data):
    # The seeds are UTF-8 documents; a mutation may break the encoding.
    return data.decode("utf-8", "replace")


# Byte strings the mutations insert: numbers at the edges of their types,
# JSON structure, escapes and OBJ statements.
TOKENS = [b"0", b"-0.0", b"1e308", b"-1e309", b"4.9e-324", b"NaN", b"-1", b"4294967296", b"18446744073709551615",
          b"18446744073709551616", b"99999999999999999999999", b"null", b"true", b'""', b'"\\u0000"', b'"\\ud800"',
          b'"\\', b"{", b"}", b"[", b"]", b",", b":", b"\n", b"\r\n", b"\x00", b"\xff", b"v 1 2 3\n", b"f 1 2 3\n",
          b"f -1 0 9\n", b"/"]
NUMBER = re.compile(rb"-?\d+(\.\d+)?([eE][-+]?\d+)?")
MAX_LEN = 1 << 16


def mutate(rng, data, seeds):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        kind = rng.randrange(6)
        pos = rng.randint(0, len(data))
        if kind == 0 and data:  # one byte
            data[min(pos, len(data) - 1)] = rng.randrange(256)
        elif kind == 1:  # a token
            data[pos:pos] = rng.choice(TOKENS)
        elif kind == 2 and data:  # drop a span
            del data[pos:pos + rng.randint(1, 32)]
        elif kind == 3 and data:  # repeat a span (deep nesting, long lists)
            start = rng.randrange(len(data))
            data[pos:pos] = data[start:start + rng.randint(1, 16)] * rng.randint(2, 200)
        elif kind == 4:  # this input's head, another seed's tail
            other = rng.choice(seeds)
            data = data[:pos] + other[rng.randint(0, len(other)):]
        else:  # a number by another
            numbers = list(NUMBER.finditer(data))
            if numbers:
                m = rng.choice(numbers)
                data[m.start():m.end()] = rng.choice(TOKENS[:11])
    return bytes(data[:MAX_LEN])


def fixed_dose(target, read, argv):
    parser = argparse.ArgumentParser(prog=f"fuzz_readers.py {target}")
    parser.add_argument("--runs", type=int, required=True, help="number of inputs")
    parser.add_argument("--seed", type=int, default=0, help="seed of the input generator")
    parser.add_argument("folders", nargs="+", help="folders of seed inputs")
    args = parser.parse_args(argv)
    runs, seed = args.runs, args.seed
    seeds = [open(p, "rb").read() for p in sorted(os.path.join(d, f) for d in args.folders for f in os.listdir(d))]
    if not seeds:
        sys.exit(f"{target}: no seeds in {args.folders}")
    rng = random.Random(seed)
    keep = open(f"/tmp/fuzz_readers_{target}_{seed}.input", "wb")
    refused = 0
    for n in range(runs):
        data = seeds[n] if n < len(seeds) else mutate(rng, rng.choice(seeds), seeds)
        keep.seek(0)
        keep.write(data)
        keep.truncate()
        keep.flush()
        try:
            read(as_text(data))
        except EXPECTED:
            refused += 1
        except BaseException:
            digest = hashlib.sha1(data).hexdigest()
            with open(f"crash-{target}-{digest}", "wb") as f:
                f.write(data)
            print(f"{target}: input {n} (seed {seed}) raised; saved as crash-{target}-{digest}:\n{data!r:.2000}",
                  file=sys.stderr)
            raise
    print(f"{target}: {runs} inputs ({len(seeds)} seeds, seed {seed}), {refused} refused")


def main():
    target = sys.argv.pop(1)
    if "--runs" in sys.argv:
        import quorvindel

        fixed_dose(target, lambda text: TARGETS[target](quorvindel, text), sys.argv[1:])
        return

    # The extension, when built by fuzz/build-native, reports coverage to the
    # libFuzzer inside atheris: its symbols must be visible to later imports.
    sys.setdlopenflags(sys.getdlopenflags() | os.RTLD_GLOBAL)
    import atheris

    with atheris.instrument_imports():
        import quorvindel

    read = TARGETS[target]
    counter = {"n": 0}

    def one_input(data):
        counter["n"] += 1
        try:
            read(quorvindel, as_text(data))
        except EXPECTED:
            pass

    atheris.Setup(sys.argv, one_input)
    try:
        atheris.Fuzz()
    finally:
        print(f"{target}: {counter['n']} inputs", file=sys.stderr)


if __name__ == "__main__":
    main()
