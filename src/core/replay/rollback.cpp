/*
 * Writes frames and desync reports as compact JSON, hashes snapshot bytes, and keeps
 * RollbackBuffer's window of frames. push appends a frame and then evicts the oldest one past the
 * capacity. Lookups scan the window oldest first. check_desync compares a held frame's hash with a
 * peer's value.
 */
#include "core/replay/rollback.hpp"

#include <algorithm>
#include <utility>

#include "common/json_writer.hpp"

namespace quorvindel::replay {

namespace {

void write_bytes(JsonWriter& w, const Bytes& bytes) {
    w.begin_array();
    // Each byte becomes a JSON number, so the bytes {1,2,3} become [1,2,3].
    for (std::uint8_t b : bytes) w.u64(b);
    w.end_array();
}

}  // namespace

std::string Frame::to_json() const {
    JsonWriter w(false);
    w.begin_object().field_u64("tick", tick);
    w.key("snapshot");
    write_bytes(w, snapshot);
    w.key("inputs").begin_object();
    for (const auto& [peer, command] : inputs) {
        // JSON keys are strings, so peer ids are written in decimal; the map's numeric order puts
        // peer 7 before peer 12.
        w.key(std::to_string(peer));
        write_bytes(w, command);
    }
    w.end_object().end_object();
    return w.take();
}

std::string DesyncReport::to_json() const {
    JsonWriter w(false);
    w.begin_object().field_u64("tick", tick).field_u64("local_hash", local_hash).field_u64("remote_hash", remote_hash);
    w.end_object();
    return w.take();
}

std::uint64_t snapshot_hash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000003d811ULL;
    }
    return h;
}

void RollbackBuffer::push(Frame frame) {
    // Append before evicting, so a failed allocation leaves the buffer as it was.
    frames_.push_back(std::move(frame));
    // Taken from the pushed frame even when its tick is lower than the last one.
    latest_tick_ = frames_.back().tick;
    // A capacity of 0 acts as 1. With capacity 3 and three frames held, a fourth push briefly
    // leaves four, and then the oldest goes.
    if (frames_.size() > std::max<std::uint64_t>(capacity_, 1)) frames_.pop_front();
}

std::optional<std::uint64_t> RollbackBuffer::tail_tick() const {
    if (frames_.empty()) return std::nullopt;
    return frames_.front().tick;
}

const Frame* RollbackBuffer::find(std::uint64_t tick) const {
    for (const Frame& f : frames_)
        if (f.tick == tick) return &f;
    return nullptr;
}

std::optional<std::uint64_t> RollbackBuffer::snapshot_hash(std::uint64_t tick) const {
    const Frame* f = find(tick);
    if (!f) return std::nullopt;
    // Qualified because the member function of the same name hides the free hash function here.
    return replay::snapshot_hash(f->snapshot);
}

std::optional<DesyncReport> RollbackBuffer::check_desync(std::uint64_t tick, std::uint64_t remote_hash) const {
    const std::optional<std::uint64_t> local = snapshot_hash(tick);
    // A tick that was evicted or never pushed gives nullopt, just as matching hashes do.
    if (!local || *local == remote_hash) return std::nullopt;
    return DesyncReport{tick, *local, remote_hash};
}

}  // namespace quorvindel::replay
