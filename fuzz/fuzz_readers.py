"""Fuzz the text readers with atheris: no input may crash, hang or raise
anything but the documented ValueError.

    pip install atheris
    python fuzz/fuzz_readers.py scene -max_total_time=600 fuzz/corpus/scene
    python fuzz/fuzz_readers.py snapshot|replay|clip|obj ...

Each target reads one document per input. Seeds live in fuzz/seeds/<target>
(copy them into a corpus folder first; the fuzzer writes new inputs there).
"""
import sys

import atheris

with atheris.instrument_imports():
    import quorvindel


def _replay(text):
    quorvindel.ReplayRecord.from_json(text)


def _clip(text):
    quorvindel.AnimationPlayer().load_clip_json(text)


TARGETS = {
    "scene": lambda text: quorvindel.SceneDescription.from_json(text),
    "snapshot": lambda text: quorvindel.WorldSnapshot.from_json(text),
    "replay": _replay,
    "clip": _clip,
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
