"""Collect seed inputs for fuzz/fuzz_readers.py from the examples in the tests.

    python fuzz/make_seeds.py          # (re)writes fuzz/seeds/<target>/<n>.txt

Every string constant of the test modules below (and every dict, as JSON)
becomes one seed of the reader the module tests, for the JSON readers only
when it is a document (starts with "{" or "["); a few valid documents built
with the modules' own helpers join them.
"""
import hashlib
import importlib.util
import json
import shutil
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCES = {
    "scene": ["tests/scene/test_scene.py"],
    "snapshot": ["tests/scene/test_snapshot.py"],
    "replay": ["tests/replay/test_replay_record.py"],
    "clip": ["tests/animation/test_player.py"],
    "obj": ["tests/geometry/test_obj_text.py"],
}


# A few hand-written OBJ texts besides the test examples.
EXTRA = {
    "obj": [
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
        "# cube corner\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\nf 1/1/1 3/1/1 4/1/1\n",
        "v 1e308 -1e-308 0.5\nv nan inf -inf\nf 1 2 3 4\nf -1 -2 -3\nf 0 0 0\n",
    ],
}


# Valid documents built with the test modules' own helpers: most string
# constants of the tests are fragments or broken documents, and a mutation of a
# whole document reaches every part of the reader.
GENERATED = {
    "scene": lambda m: [m.SceneDescription.from_json(m.FULL_SCENE).to_json()],
    "snapshot": lambda m: [
        m.snapshot([m.body(0), m.body(1, velocity=(1, 2, 3), angular_velocity=(0, 0.5, 0), sleeping=True,
                               label="b")], step=7, sim_time=0.125).to_json(),
    ],
    "replay": lambda m: [
        m.record_text([m.step(m.ALL_VARIANTS, 0), m.step((), 1, 0.02)], seed=7, label="run"),
        m.record_text([m.step([v], i) for i, v in enumerate(m.ALL_VARIANTS)]),
    ],
    "clip": lambda m: [
        m.clip({"body_id": "box", "position": m.LINE,
                "rotation": {"keyframes": [m.key(0, [0, 0, 0, 1]), m.key(1, [0, 0, 1, 0], "ease_in")],
                             "looping": True},
                "scale": {"keyframes": [m.key(0, [1, 1, 1], "step"), m.key(3, [2, 2, 2], "ease_out")],
                          "looping": False}},
               {"body_id": "other"}),
    ],
}


def strings(value, depth=0):
    if depth > 6:
        return
    if isinstance(value, str):
        if len(value) > 1:
            yield value
    elif isinstance(value, dict):
        try:
            yield json.dumps(value)
        except (TypeError, ValueError):
            pass
        for v in value.values():
            yield from strings(v, depth + 1)
    elif isinstance(value, (list, tuple)):
        for v in value:
            yield from strings(v, depth + 1)


def load(path):
    spec = importlib.util.spec_from_file_location(path.stem, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    for target, files in SOURCES.items():
        out = ROOT / "fuzz" / "seeds" / target
        shutil.rmtree(out, ignore_errors=True)  # generated: stale seeds would change a seeded run
        out.mkdir(parents=True)
        seen = set()
        for f in files:
            module = load(ROOT / f)
            for name, value in vars(module).items():
                if name.startswith("__") or callable(value):
                    continue
                for s in strings(value):
                    # Of the JSON readers' strings only documents: names and
                    # messages would only be refused at the first character.
                    if target != "obj" and s.lstrip()[:1] not in ("{", "["):
                        continue
                    digest = hashlib.sha1(s.encode("utf-8", "surrogatepass")).hexdigest()[:16]
                    if digest not in seen:
                        seen.add(digest)
                        (out / f"{digest}.txt").write_bytes(s.encode("utf-8", "surrogatepass"))
            for s in GENERATED.get(target, lambda m: [])(module):
                digest = hashlib.sha1(s.encode()).hexdigest()[:16]
                seen.add(digest)
                (out / f"{digest}.txt").write_text(s)
        for s in EXTRA.get(target, []):
            digest = hashlib.sha1(s.encode()).hexdigest()[:16]
            seen.add(digest)
            (out / f"{digest}.txt").write_text(s)
        print(f"{target}: {len(seen)} seeds")


if __name__ == "__main__":
    main()
