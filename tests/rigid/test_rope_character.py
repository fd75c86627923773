import pytest

import quorvindel
from quorvindel import CharacterController, Rope


def test_rope_hangs_straight_down():
    r = Rope([0, 10, 0], 5, 0.5, 0.1)
    assert r.link_count() == 5
    segs = r.segments()
    assert len(segs) == 4
    assert segs[0] == ([0.0, 10.0, 0.0], [0.0, 9.5, 0.0])
    assert segs[-1] == ([0.0, 8.5, 0.0], [0.0, 8.0, 0.0])
    assert r.total_length() == 2.0


@pytest.mark.parametrize(
    "segment, ys, length",
    [(0.0, [0.0, 0.0, 0.0], 0.0), (-1.0, [0.0, 1.0, 2.0], 2.0)],
    ids=["zero-length", "upward"],
)
def test_rope_segment_length_is_not_tested(segment, ys, length):
    r = Rope([0, 0, 0], 3, segment, 1.0)
    assert [s[0][1] for s in r.segments()] + [r.segments()[-1][1][1]] == ys
    assert r.total_length() == length


@pytest.mark.parametrize(
    "links, mass, message",
    [(0, 1.0, "rope requires at least 2 links"), (1, -1.0, "rope requires at least 2 links"),
     (2, 0.0, "link 0 has non-positive mass"), (5, -0.1, "link 0 has non-positive mass")],
)
def test_rope_construction_errors(links, mass, message):
    with pytest.raises(ValueError, match=f"^{message}$"):
        Rope([0, 0, 0], links, 1.0, mass)


def test_rope_argument_errors():
    with pytest.raises(OverflowError):
        Rope([0, 0, 0], -1, 1.0, 1.0)
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        Rope([0, 0], 3, 1.0, 1.0)
    with pytest.raises(MemoryError):
        Rope([0, 0, 0], 2**62, 1.0, 1.0)
    assert Rope([0, 0, 0], 2, 1.0, float("nan")).link_count() == 2


def test_character_controller_gravity_steps():
    c = CharacterController([0, 2, 0], 0.4, 0.9)
    assert (c.position(), c.velocity(), c.is_grounded()) == ([0.0, 2.0, 0.0], [0.0, 0.0, 0.0], False)
    assert c.apply_gravity(-10.0, 0.5) is None
    assert (c.velocity(), c.position()) == ([0.0, -5.0, 0.0], [0.0, -0.5, 0.0])
    c.apply_gravity(-10.0, 0.5)
    assert (c.velocity(), c.position(), c.is_grounded()) == ([0.0, -10.0, 0.0], [0.0, -5.5, 0.0], False)
    c.apply_gravity(-10.0, -0.5)
    assert (c.velocity(), c.position()) == ([0.0, -5.0, 0.0], [0.0, -3.0, 0.0])


def test_character_controller_setters():
    c = CharacterController([1, 1, 1], 0.5, 1.0)
    c.set_position([0, 0, 0])
    c.set_velocity([1, 0, 2])
    c.set_max_slope_deg(80.0)
    c.set_step_offset(-1.0)
    c.apply_gravity(0.0, 0.5)
    assert (c.position(), c.velocity()) == ([0.5, 0.0, 1.0], [1.0, 0.0, 2.0])
    got = c.position()
    got[0] = 99.0
    assert c.position()[0] == 0.5
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        c.set_position([1, 2])
    with pytest.raises(ValueError):
        CharacterController([1, 2], 0.5, 1.0)
    assert quorvindel.CharacterController is CharacterController
