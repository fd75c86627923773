"""Fuzz the text readers with atheris: no input may crash, hang or raise
anything but the documented ValueError.

    pip install atheris
    fuzz/build-native                  # clang build with coverage and ASan
    python fuzz/make_seeds.py
    LD_PRELOAD=$(clang -print-file-name=libclang_rt.asan-x86_64.so) ASAN_OPTIONS=detect_leaks=0 \
      PYTHONPATH=build/fuzz python fuzz/fuzz_readers.py scene -max_total_time=600 corpus/scene fuzz/seeds/scene
    (targets: scene, snapshot, replay, clip, obj)

Each target reads one document per input. Seeds live in fuzz/seeds/<target>
(copy them into a corpus folder first; the fuzzer writes new inputs there).
"""
import os
import sys

# The extension, when built by fuzz/build-native, reports coverage to the
# libFuzzer inside atheris: its symbols must be visible to later imports.
sys.setdlopenflags(sys.getdlopenflags() | os.RTLD_GLOBAL)
import atheris  # noqa: E402

with atheris.instrument_imports():
    import quorvindel


TARGETS = {
    "scene": lambda text: quorvindel.SceneDescription.from_json(text),
    "snapshot": lambda text: quorvindel.WorldSnapshot.from_json(text),
    "replay": lambda text: quorvindel.ReplayRecord.from_json(text),
    "clip": lambda text: quorvindel.AnimationPlayer(text),
    "obj": lambda text: quorvindel.geometry.py_obj_string_to_mesh(text),
}

# Errors a reader may raise for bad input.
EXPECTED = (ValueError,)


def main():
    target = sys.argv.pop(1)
    read = TARGETS[target]
    counter = {"n": 0}

    def one_input(data):
        counter["n"] += 1
        text = atheris.FuzzedDataProvider(data).ConsumeUnicodeNoSurrogates(len(data))
        try:
            read(text)
        except EXPECTED:
            pass

    atheris.Setup(sys.argv, one_input)
    try:
        atheris.Fuzz()
    finally:
        print(f"{target}: {counter['n']} inputs", file=sys.stderr)


if __name__ == "__main__":
    main()
