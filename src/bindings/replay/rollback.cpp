// RollbackBuffer and ROLLBACK_LOCAL_PEER_ID.
#include <cstdint>
#include <limits>
#include <optional>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/replay/rollback.hpp"

namespace quorvindel::py {

namespace {

using replay::Bytes;
using replay::Frame;
using replay::RollbackBuffer;

// bytes and bytearray are copied as they are; any other sequence (never a
// str) must hold ints 0..255, each checked (OverflowError outside that range).
Bytes to_bytes(nb::handle h, const char* arg) {
    // bytes are copied with their exact reported size, so embedded zero bytes are kept.
    PyObject* o = h.ptr();
    if (PyBytes_Check(o)) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(o));
        return Bytes(p, p + PyBytes_GET_SIZE(o));
    }
    // bytearray gets the same size-exact copy; the result does not follow later changes to the
    // bytearray.
    if (PyByteArray_Check(o)) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(PyByteArray_AS_STRING(o));
        return Bytes(p, p + PyByteArray_GET_SIZE(o));
    }
    // Array-like input is tried next; only when uints_from_array declines does the slower
    // element-by-element path run.
    Bytes out;
    if (uints_from_array(h, 0, out)) return out;
    return read_records<std::uint8_t>(h, arg, [](nb::handle item) {
        // to_u64 converts first, so only values that fit 64 bits reach the range test. For
        // example, 256 converts and then raises OverflowError here, and 255 becomes the byte 0xFF.
        const std::uint64_t v = to_u64(item);
        if (v > 255) {
            // Setting the Python error before throwing nb::python_error makes Python see
            // OverflowError with this message.
            PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
            throw nb::python_error();
        }
        return static_cast<std::uint8_t>(v);
    });
}

// All arguments are converted into a fresh Frame before push is called, so a conversion error
// anywhere leaves the buffer unchanged.
Frame make_frame(std::uint64_t tick, nb::handle snapshot, nb::handle inputs) {
    Frame f;
    f.tick = tick;
    f.snapshot = to_bytes(snapshot, "snapshot");
    read_dict_items(inputs, "inputs", [&](nb::handle peer, nb::handle commands) {
        const std::uint64_t id = to_u64(peer);  // the key first, as its errors come first
        // Assigning through operator[] means any later key that converts to the same id replaces
        // the earlier bytes.
        f.inputs[id] = to_bytes(commands, "inputs");
    });
    return f;
}

}  // namespace

void register_rollback(nb::module_& m) {
    add_class<RollbackBuffer>(
        m, "RollbackBuffer",
        "Rolling ring-buffer of recent frames for deterministic rollback/replay.\n\n"
        "Commands are passed as raw bytes (`bytes` or `list[int]`): each frame holds the serialized snapshot "
        "and a dict from peer id to that peer's input bytes. Use `push_frame` to store a frame, "
        "`get_frame_json` to read one back and `check_desync_json` to compare a frame's snapshot hash with the "
        "hash a remote peer reported.\n\n"
        "The snapshot hash is an integrity aid for spotting diverged simulations, not a security check: it is "
        "not cryptographic and is easy to forge.")
        .def(
            "__init__", [](RollbackBuffer* self, U64 capacity) { new (self) RollbackBuffer(capacity.get()); },
            nb::arg("capacity"))
        .def(
            "push_frame",
            [](RollbackBuffer& b, U64 tick, Typed<ByteData> snapshot,
               Typed<nb::typed<nb::dict, U64, ByteData>> inputs) { b.push(make_frame(tick.get(), snapshot, inputs)); },
            nb::arg("tick"), nb::arg("snapshot"), nb::arg("inputs"),
            "Push a frame (tick, snapshot bytes, dict of peer id to input bytes).\n\n"
            "When the buffer is full the oldest frame is dropped.")
        .def(
            "len", [](const RollbackBuffer& b) { return static_cast<std::uint64_t>(b.len()); },
            "Number of frames held.")
        .def("is_empty", &RollbackBuffer::is_empty, "`true` if no frame is held.")
        .def("head_tick", &RollbackBuffer::head_tick, "Tick of the most recently pushed frame (0 before any push).")
        .def("tail_tick", &RollbackBuffer::tail_tick, "Tick of the oldest frame held, or None when empty.")
        .def(
            "snapshot_hash", [](const RollbackBuffer& b, U64 tick) { return b.snapshot_hash(tick.get()); },
            nb::arg("tick"),
            "Hash of the snapshot bytes of the frame for `tick`, or None.\n\n"
            "An integrity aid for comparing peers, not a cryptographic hash.")
        .def(
            "get_frame_json",
            [](const RollbackBuffer& b, U64 tick) -> std::optional<std::string> {
                // find yields a pointer into the buffer or null; the frame is serialized at once,
                // before any other call can change the buffer.
                const Frame* f = b.find(tick.get());
                if (!f) return std::nullopt;
                return f->to_json();
            },
            nb::arg("tick"), "The frame for `tick` as JSON, or None.\n\nInputs are listed by ascending peer id.")
        .def(
            "check_desync_json",
            [](const RollbackBuffer& b, U64 tick, U64 remote_hash) -> std::optional<std::string> {
                // The report is optional: nothing is produced when the hashes agree or the tick is
                // not held, and both cases reach Python as None.
                const auto report = b.check_desync(tick.get(), remote_hash.get());
                if (!report) return std::nullopt;
                return report->to_json();
            },
            nb::arg("tick"), nb::arg("remote_hash"),
            "Compare the snapshot hash of the frame for `tick` with a remote hash.\n\n"
            "Returns a desync report as JSON when they differ, None when they agree or the tick is not held.");

    // The largest uint64 is built with PyLong_FromUnsignedLongLong so the full 64-bit value
    // survives; nb::steal takes ownership of the new reference.
    add_value(m, "ROLLBACK_LOCAL_PEER_ID",
              nb::steal(PyLong_FromUnsignedLongLong(std::numeric_limits<std::uint64_t>::max())));
}

}  // namespace quorvindel::py
