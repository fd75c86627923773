import json

import pytest

from quorvindel import ROLLBACK_LOCAL_PEER_ID, RollbackBuffer

EMPTY_HASH = 14695981039346656037


def buffer_with(capacity, ticks):
    buf = RollbackBuffer(capacity)
    for t in ticks:
        buf.push_frame(t, bytes([t % 256]), {})
    return buf


def held_ticks(buf, candidates):
    return [t for t in candidates if buf.get_frame_json(t) is not None]


def test_new_buffer():
    buf = RollbackBuffer(4)
    assert (buf.len(), buf.is_empty(), buf.head_tick(), buf.tail_tick()) == (0, True, 0, None)
    assert buf.snapshot_hash(0) is None
    assert buf.get_frame_json(0) is None
    assert buf.check_desync_json(0, 1) is None
    with pytest.raises(TypeError):
        len(buf)


@pytest.mark.parametrize(
    "capacity, ticks, held, head, tail",
    [
        (2, [1, 2, 3], [2, 3], 3, 2),
        (1, [1, 2, 3], [3], 3, 3),
        (0, [1], [1], 1, 1),
        (0, [1, 2, 3, 4], [4], 4, 4),
        (3, [5, 3], [3, 5], 3, 5),
        (5, [7, 8], [7, 8], 8, 7),
        (2**64 - 1, list(range(10)), list(range(10)), 9, 0),
    ],
    ids=["cap2-evicts", "cap1", "cap0-one-push", "cap0-keeps-last", "backwards-ticks", "not-full", "huge-capacity"],
)
def test_eviction(capacity, ticks, held, head, tail):
    buf = buffer_with(capacity, ticks)
    assert buf.len() == len(held) and not buf.is_empty()
    assert held_ticks(buf, range(11)) == held
    assert (buf.head_tick(), buf.tail_tick()) == (head, tail)


def test_duplicate_ticks_answer_from_the_oldest():
    buf = RollbackBuffer(3)
    buf.push_frame(4, b"old", {})
    buf.push_frame(4, b"new", {1: b"x"})
    assert json.loads(buf.get_frame_json(4)) == {"tick": 4, "snapshot": list(b"old"), "inputs": {}}
    old_hash = buf.snapshot_hash(4)
    assert buf.check_desync_json(4, old_hash) is None
    buf.push_frame(9, b"", {})
    buf.push_frame(9, b"", {})  # evicts the older tick 4
    assert json.loads(buf.get_frame_json(4))["snapshot"] == list(b"new")
    assert buf.snapshot_hash(4) != old_hash


def test_frame_json_lists_peers_by_id():
    buf = RollbackBuffer(1)
    buf.push_frame(12, [1, 2, 3], {ROLLBACK_LOCAL_PEER_ID: b"", 7: [4, 5], 0: bytearray(b"\xff")})
    assert buf.get_frame_json(12) == (
        '{"tick":12,"snapshot":[1,2,3],"inputs":{"0":[255],"7":[4,5],"18446744073709551615":[]}}'
    )


@pytest.mark.parametrize(
    "snapshot, expected",
    [(b"abc", 11906201621337202805), (b"\x00", 4129738254811041141), (b"", EMPTY_HASH), ([1, 2, 3], 2675611857563226133)],
    ids=["abc", "zero-byte", "empty", "one-two-three"],
)
def test_snapshot_hash_constants(snapshot, expected):
    buf = RollbackBuffer(1)
    buf.push_frame(1, snapshot, {5: b"inputs never enter the hash"})
    assert buf.snapshot_hash(1) == expected
    assert buf.check_desync_json(1, expected) is None


def test_desync_report():
    buf = RollbackBuffer(2)
    buf.push_frame(12, [1, 2, 3], {})
    buf.push_frame(13, b"", {})
    assert buf.check_desync_json(12, 99) == '{"tick":12,"local_hash":2675611857563226133,"remote_hash":99}'
    assert json.loads(buf.check_desync_json(13, 0)) == {"tick": 13, "local_hash": EMPTY_HASH, "remote_hash": 0}
    assert buf.check_desync_json(13, EMPTY_HASH) is None
    assert buf.check_desync_json(14, 99) is None
    assert buf.len() == 2  # the check keeps nothing


@pytest.mark.parametrize(
    "snapshot",
    [b"abc", bytearray(b"abc"), [97, 98, 99], (97, 98, 99), memoryview(b"abc")],
    ids=["bytes", "bytearray", "list", "tuple", "memoryview"],
)
def test_byte_sequences_store_the_same_bytes(snapshot):
    buf = RollbackBuffer(1)
    buf.push_frame(1, snapshot, {2: snapshot})
    assert buf.get_frame_json(1) == '{"tick":1,"snapshot":[97,98,99],"inputs":{"2":[97,98,99]}}'


@pytest.mark.parametrize(
    "args, error, message",
    [
        ((1, "abc", {}), TypeError, "argument 'snapshot': 'str' object cannot be converted to 'Sequence'"),
        ((1, b"", {2: "abc"}), TypeError, "argument 'inputs': 'str' object cannot be converted to 'Sequence'"),
        ((1, [1, 256], {}), OverflowError, None),
        ((1, [-1], {}), OverflowError, None),
        ((1, b"", {2: [0, 300]}), OverflowError, None),
        ((1, [1.0], {}), TypeError, None),
        ((1, 5, {}), TypeError, None),
        ((1, b"", [(2, b"")]), TypeError, "argument 'inputs': 'list' object cannot be converted to 'PyDict'"),
        ((1, b"", {-1: b""}), OverflowError, None),
        ((1, b"", {2**64: b""}), OverflowError, None),
        ((1, b"", {"2": b""}), TypeError, None),
        ((1, b"", {-1: "abc"}), OverflowError, None),  # the peer is read before its commands
        ((-1, b"", {}), OverflowError, None),
        ((2**64, b"", {}), OverflowError, None),
    ],
    ids=[
        "str-snapshot", "str-input", "byte-256", "negative-byte", "input-byte-300", "float-byte", "int-snapshot",
        "inputs-not-dict", "negative-peer", "huge-peer", "str-peer", "peer-before-commands",
        "negative-tick", "huge-tick",
    ],
)
def test_push_argument_errors_leave_the_buffer_alone(args, error, message):
    buf = RollbackBuffer(1)
    buf.push_frame(7, b"x", {})
    with pytest.raises(error) as info:
        buf.push_frame(*args)
    if message:
        assert str(info.value) == message
    assert (buf.len(), buf.head_tick(), buf.tail_tick()) == (1, 7, 7)


@pytest.mark.parametrize(
    "call", [lambda b: b.snapshot_hash(-1), lambda b: b.get_frame_json(2**64), lambda b: b.check_desync_json(0, -1)],
    ids=["snapshot_hash", "get_frame_json", "check_desync_json"],
)
def test_lookup_arguments_are_unsigned(call):
    with pytest.raises(OverflowError):
        call(RollbackBuffer(1))


def test_capacity_argument_and_constant():
    for bad in (-1, 2**64):
        with pytest.raises(OverflowError):
            RollbackBuffer(bad)
    assert ROLLBACK_LOCAL_PEER_ID == 18446744073709551615 and type(ROLLBACK_LOCAL_PEER_ID) is int
    assert "not a security check" in RollbackBuffer.__doc__
