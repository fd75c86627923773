import json

import pytest

from quorvindel import TriggerWorld


def events(world, tick, bodies):
    return [(e["kind"], e["trigger_id"], e["body_index"], e["step"]) for e in json.loads(world.update_json(tick, bodies))]


def body(index, pos, radius=0.0, sleeping=False):
    return (index, pos, radius, sleeping)


def test_enter_stay_exit_and_template():
    w = TriggerWorld()
    t = w.add_sphere([0, 0, 0], 1.0, ["zone"])
    assert w.update_json(3, [body(7, [0.5, 0, 0])]) == '[{"kind":"Enter","trigger_id":0,"body_index":7,"step":3}]'
    assert w.update_json(4, [body(7, [0.5, 0, 0])]) == "[]"
    w.set_emit_stay(True)
    assert events(w, 5, [body(7, [0.5, 0, 0], sleeping=True)]) == [("Stay", t, 7, 5)]
    assert events(w, 6, [body(7, [5.0, 0, 0])]) == [("Exit", t, 7, 6)]
    assert w.active_occupancies() == 0 and w.triggers_containing(7) == []


def test_vanished_bodies_exit_first():
    w = TriggerWorld()
    a = w.add_aabb([0, 0, 0], [1, 1, 1], [])
    b = w.add_sphere([0, 0, 0], 2.0, [])
    events(w, 0, [body(1, [0.5, 0.5, 0.5]), body(2, [0.5, 0.5, 0.5])])
    assert w.triggers_containing(1) == [a, b] and w.bodies_in(b) == [1, 2]
    w.disable_volume(a)
    got = events(w, 1, [body(2, [9, 9, 9]), body(3, [0, 0, 0])])
    assert got == [("Exit", a, 1, 1), ("Exit", b, 1, 1), ("Exit", b, 2, 1), ("Enter", b, 3, 1)]
    assert w.bodies_in(a) == [2]  # the disabled volume keeps its occupancy
    assert events(w, 2, []) == [("Exit", a, 2, 2), ("Exit", b, 3, 2)]
    assert events(w, 3, []) == []


@pytest.mark.parametrize(
    "pos, radius, inside",
    [([2.5, 0, 0], 0.5, True), ([2.5000001, 0, 0], 0.5, False), ([0, 0, 0], -3.0, True), ([float("nan"), 0, 0], 1.0, False)],
)
def test_sphere_containment(pos, radius, inside):
    w = TriggerWorld()
    w.add_sphere([0, 0, 0], 2.0, [])
    assert bool(events(w, 0, [body(0, pos, radius)])) is inside


def test_box_faces_are_inclusive():
    w = TriggerWorld()
    w.add_aabb([0, 0, 0], [1, 1, 1], [])
    assert events(w, 0, [body(0, [1.5, 1.0, 0.0], 0.5), body(1, [1.6, 0.5, 0.5], 0.5)]) == [("Enter", 0, 0, 0)]


def test_removal_and_duplicates():
    w = TriggerWorld()
    first = w.add_sphere([0, 0, 0], 1.0, [])
    second = w.add_sphere([0, 0, 0], 1.0, [])
    third = w.add_sphere([0, 0, 0], 1.0, [])
    events(w, 0, [body(4, [0, 0, 0])])
    assert w.active_occupancies() == 3
    assert w.remove_volume(first) is True and w.remove_volume(first) is False
    assert w.active_occupancies() == 2 and w.volume_count() == 2
    # the last volume moved into the removed one's place
    w.set_emit_stay(True)
    assert events(w, 1, [body(4, [0, 0, 0])]) == [("Stay", third, 4, 1), ("Stay", second, 4, 1)]
    w2 = TriggerWorld()
    w2.add_sphere([0, 0, 0], 1.0, [])
    w2.set_emit_stay(True)
    assert events(w2, 0, [body(1, [0, 0, 0]), body(1, [0, 0, 0])]) == [("Enter", 0, 1, 0), ("Stay", 0, 1, 0)]


def test_argument_errors():
    w = TriggerWorld()
    w.add_sphere([0, 0, 0], 1.0, [])
    with pytest.raises(TypeError, match="not an instance of 'tuple'"):
        w.update_json(0, [[1, [0, 0, 0], 1.0, False]])
    with pytest.raises(ValueError, match="expected tuple of length 4, but got tuple of length 3"):
        w.update_json(0, [(1, [0, 0, 0], 1.0)])
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        w.update_json(0, [(1, [0, 0], 1.0, False)])
    with pytest.raises(TypeError):
        w.update_json(0, "bodies")
    with pytest.raises(TypeError):
        w.add_sphere([0, 0, 0], 1.0, "tag")
    with pytest.raises(OverflowError):
        w.update_json(-1, [])
    assert w.active_occupancies() == 0
