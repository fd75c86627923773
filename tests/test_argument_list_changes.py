"""A list argument that changes while it is converted. Converting an item can
run Python code (__float__, __index__), and that code can clear, shrink, grow or
refill the very list being read, freeing its items or its item array, and it
can reach lists the caller never saw (the pairs of a dict) through
gc.get_referrers. The conversion must read the list as it was when the call
began: every converter gives the result of the same call on an unchanged copy.

The freed memory is only caught reliably under AddressSanitizer with Python's
own allocator off (scripts/asan-run sets PYTHONMALLOC=malloc); without it a
refilled list still shows up as wrong values."""
import gc
import json

import numpy as np
import pytest

from quorvindel import IkChain, NavMesh, RollbackBuffer, TriggerWorld, constraints, geometry, io, lbm, sph, world


class Meddler:
    """A number whose conversion first applies `change` to `target`."""

    def __init__(self, value, change):
        self.value, self.change, self.target = value, change, None

    def _meddle(self):
        self.change(self.target)

    def __float__(self):
        self._meddle()
        return float(self.value)

    def __index__(self):
        self._meddle()
        return int(self.value)


class MeddlingRow(Meddler):
    """A row (any sequence) whose length, asked before its items are read,
    first applies `change` to `target`."""

    def __len__(self):
        self._meddle()
        return len(self.value)

    def __getitem__(self, i):
        return self.value[i]


def refill(items):
    # Same length: the item array is kept and its old items are freed.
    items[:] = [7] * len(items)


def reenter(items):
    # Another conversion, itself changed by its item, runs while this one
    # waits; then the list is cleared.
    rows = [[0.5, 1.5], [2.5, None], [4.5, 5.5]]
    rows[1][1] = Meddler(3.5, list.clear)
    rows[1][1].target = rows
    assert csv_rows(rows) == [[0.5, 1.5], [2.5, 3.5], [4.5, 5.5]]
    items.clear()


CHANGES = {
    "clear": list.clear,
    "shrink": lambda items: items.__delitem__(slice(1, None)),
    "grow": lambda items: items.extend([7] * 10_000),  # moves the item array
    "refill": refill,
    "reenter": reenter,
}


# Each argument is built afresh with `item` in one place: its other numbers and
# rows are new objects that only the argument holds, so a change frees them.
# Returns the argument, the outer list and the innermost list holding `item`.
def numbers(item, n=8):
    xs = [i + 0.25 for i in range(n)]
    xs[n // 2] = item
    return xs, xs, xs


def numpy_numbers(item):
    # Float subclasses, read without a call: the list stays in place until the item.
    xs = [np.float64(i + 0.25) for i in range(8)]
    xs[4] = item
    return xs, xs, xs


def integers(item, first=1000):
    xs = [first + i for i in range(8)]
    xs[3] = item
    return xs, xs, xs


def rows(item, width=3):
    rs = [[i * width + j + 0.25 for j in range(width)] for i in range(6)]
    rs[2][1] = item
    rs[2][-1] = rs[5][-1] + 1.0  # read after the item, and the largest value
    return rs, rs, rs[2]


def sequence_rows(item):
    # The row itself meddles, when its length is asked.
    rs = [[i + 0.25, i + 0.5] for i in range(6)]
    rs[2] = MeddlingRow(item.value, item.change) if isinstance(item, Meddler) else item
    return rs, rs, rs


TRIANGLES = [[0, 3, 1], [1, 3, 4], [1, 4, 2], [2, 4, 5], [4, 6, 5], [5, 6, 7]]
L_VERTICES = [[0, 0, 0], [1, 0, 0], [2, 0, 0], [0, 0, 1], [1, 0, 1], [2, 0, 1], [1, 0, 2], [2, 0, 2]]


def tuple_rows(item):
    rs, outer, inner = rows(item)
    rs[:] = [tuple(r) for r in rs]
    return rs, rs, rs


def triangles(item):
    ts = [list(t) for t in TRIANGLES]
    ts[2][1] = item
    return ts, ts, ts[2]


def trigger_records(item):
    bodies = [(i, [0.25 * i, 0.5 * i, 0.125 * i], 0.125 * i, False) for i in range(6)]
    bodies[3] = (3, [bodies[3][1][0], item, bodies[3][1][2]], 0.375, False)
    return bodies, bodies, bodies[3][1]


def ik_records(item):
    segments = [(1.25 + i, 0.5, 0.0) for i in range(5)]
    segments[2] = (item, 0.5, 0.0)
    return segments, segments, segments


def csv_row(x):
    w = io.PyCsvWriter("t")
    w.write_row(x)
    return w.buffer


def csv_rows(x):
    w = io.PyCsvWriter("t")
    w.buffer = x
    return w.buffer


def lbm_body_force(x):
    c = lbm.PyLbmConfig(4, 4, 0.1)
    c.body_force = x
    return c.body_force


def sph_particle(x):
    s = sph.PySphSimulation(sph.PySphConfig.water())
    s.add_particle(x)
    return s.all_positions()


def sph_positions(x):
    s = sph.PySphSimulation(sph.PySphConfig.water())
    s.add_particles(x)
    return s.all_positions()


def island_bodies(x):
    i = constraints.PyIsland(0)
    i.bodies = x
    return i.bodies


def rollback_hash(x):
    b = RollbackBuffer(2)
    b.push_frame(0, x, {})
    return b.snapshot_hash(0)


def navmesh_path(x):
    m = NavMesh(L_VERTICES, x)
    return m.triangle_count(), m.find_path_json([0.2, 0, 0.5], [1.5, 0, 1.8], 0.0, [])


def triggers(x):
    w = TriggerWorld()
    w.add_sphere([0.5, 0.5, 0.5], 0.4, [])
    return json.loads(w.update_json(1, x))


# (converter, argument builder, value of the meddling item, id)
KINDS = [
    (csv_row, numbers, 4.25, "numbers"),
    (lbm_body_force, numbers, 4.25, "numbers-function"),
    (csv_row, numpy_numbers, 4.25, "numpy-numbers"),
    (lambda x: geometry.PyAabb(x, [9, 9, 9]).get_min(), numpy_numbers, 4.25, "numpy-lenient-point"),
    (sph_particle, lambda item: numbers(item, n=3), 1.25, "vec3"),
    (lambda x: geometry.PyAabb(x, [9, 9, 9]).get_min(), lambda item: numbers(item, n=5), 2.25, "lenient-point"),
    (csv_rows, lambda item: rows(item, width=4), 9.25, "rows"),
    (csv_rows, tuple_rows, 7.25, "tuple-rows"),
    (csv_rows, sequence_rows, [2.25, 3.25, 4.25], "sequence-rows"),
    (lambda x: world.PyConvexHull(x).vertices, rows, 7.25, "vec3-list"),
    (sph_positions, rows, 7.25, "positions"),
    (geometry.py_compute_aabb, rows, 7.25, "lenient-points"),
    (island_bodies, integers, 1003, "u32-list"),
    (rollback_hash, lambda item: integers(item, first=100), 103, "bytes"),
    (navmesh_path, triangles, 4, "triangles"),
    (triggers, trigger_records, 0.5, "trigger-records"),
    (lambda x: IkChain([0, 0, 0], x).joint_world_positions(), ik_records, 2.5, "ik-records"),
]


def rollback_inputs(x):
    b = RollbackBuffer(2)
    b.push_frame(0, b"snap", x)
    return b.get_frame_json(0)


def input_keys(item):
    inputs = {(item if i == 3 else 100 + i): bytes([i, 2 * i]) for i in range(8)}
    return inputs, inputs, (item,)


def input_values(item):
    inputs = {100 + i: [i, 2 * i] for i in range(8)}
    inputs[103] = [3, item]
    return inputs, inputs, inputs[103]


def flatten(items):
    for x in items:
        yield from flatten(x) if isinstance(x, (list, tuple)) else [x]


def outcome(fn, x):
    try:
        return "ok", repr(fn(x))
    except Exception as e:  # noqa: BLE001 - the class and text are what is compared
        return type(e).__name__, str(e)


def is_flat(build):
    _, outer, inner = build(0)
    return inner is outer


# The change hits the outer list, or the inner list holding the item.
CASES = [
    (fn, build, value, where, f"{name}-{where}")
    for fn, build, value, name in KINDS
    for where in ("outer", "inner")
    if where == "outer" or not is_flat(build)
]


@pytest.mark.parametrize("change", CHANGES.values(), ids=CHANGES.keys())
@pytest.mark.parametrize("fn, build, value, where", [c[:4] for c in CASES], ids=[c[4] for c in CASES])
def test_list_changed_by_its_item_converts_as_given(fn, build, value, where, change):
    arg, outer, inner = build(Meddler(value, change))
    meddler = next(m for m in flatten(inner) if isinstance(m, Meddler))
    meddler.target = outer if where == "outer" else inner
    expected = outcome(fn, build(value)[0])
    assert expected[0] == "ok"
    assert outcome(fn, arg) == expected


# Changes to a list found at conversion time: every list that holds the item,
# directly or through the tuples and lists around it, and the index through
# which it holds it.
REFERRER_CHANGES = {name: lambda items, i, change=change: change(items) for name, change in CHANGES.items()}
REFERRER_CHANGES["replace"] = lambda items, i: items.__setitem__(i, 7)  # frees the pair or row holding the item


def holders(obj):
    found, todo = [], [obj]
    seen = {id(obj), id(found), id(todo)}
    while todo:
        x = todo.pop()
        for r in gc.get_referrers(x):
            if type(r) in (list, tuple) and id(r) not in seen:
                seen.add(id(r))
                todo.append(r)
                if type(r) is list:
                    found.append((r, next(i for i, y in enumerate(r) if y is x)))
    return found


# The converters that read records (tuples, rows, dict pairs) item by item.
RECORD_KINDS = [k for k in KINDS if k[3] in ("positions", "bytes", "triangles", "trigger-records", "ik-records")] + [
    (rollback_inputs, input_keys, 103, "dict-keys"),
    (rollback_inputs, input_values, 3, "dict-values"),
]


@pytest.mark.parametrize("change", REFERRER_CHANGES.values(), ids=REFERRER_CHANGES.keys())
@pytest.mark.parametrize("fn, build, value", [k[:3] for k in RECORD_KINDS], ids=[k[3] for k in RECORD_KINDS])
def test_list_reached_through_referrers_converts_as_given(fn, build, value, change):
    arg, _, inner = build(Meddler(value, None))
    meddler = next(m for m in flatten(inner) if isinstance(m, Meddler))
    meddler.change = lambda _: [change(items, i) for items, i in holders(meddler)]
    expected = outcome(fn, build(value)[0])
    assert expected[0] == "ok"
    assert outcome(fn, arg) == expected


def test_dict_items_cleared_by_a_key():
    class Key:
        def __init__(self, v):
            self.v = v

        def __hash__(self):
            return self.v

        def __index__(self):
            for t in gc.get_referrers(self):
                if type(t) is tuple and len(t) == 2 and t[0] is self:
                    for items in gc.get_referrers(t):
                        if type(items) is list:
                            items.clear()
            return self.v

    b = RollbackBuffer(8)
    b.push_frame(1, b"snap", {Key(i): bytes([i]) for i in range(50)})
    assert json.loads(b.get_frame_json(1))["inputs"] == {str(i): [i] for i in range(50)}
