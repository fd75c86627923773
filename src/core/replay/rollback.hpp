// A bounded history of lockstep frames (snapshot bytes plus each peer's input
// bytes), the snapshot hash peers exchange, and desync reports.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvindel::replay {

using Bytes = std::vector<std::uint8_t>;

struct Frame {
    std::uint64_t tick = 0;
    Bytes snapshot;
    // Ordered by peer id, so the frame JSON is the same on every run.
    std::map<std::uint64_t, Bytes> inputs;

    // {"tick":12,"snapshot":[1,2,3],"inputs":{"7":[4,5]}}
    std::string to_json() const;
};

struct DesyncReport {
    std::uint64_t tick = 0;
    std::uint64_t local_hash = 0;
    std::uint64_t remote_hash = 0;

    // {"tick":12,"local_hash":...,"remote_hash":99}
    std::string to_json() const;
};

// FNV-1a in shape with the multiplier 0x100000003d811 (not the FNV prime):
// h = 0xcbf29ce484222325; for each byte h = (h ^ b) * 0x100000003d811 mod 2^64.
// Peers compare these values, so both constants are fixed. An integrity aid
// for spotting diverged simulations, not a cryptographic hash.
std::uint64_t snapshot_hash(std::span<const std::uint8_t> bytes);

// Keeps the newest max(capacity, 1) frames in push order. Storage grows with
// the frames actually pushed, never reserved from the capacity up front.
class RollbackBuffer {
public:
    explicit RollbackBuffer(std::uint64_t capacity) : capacity_(capacity) {}

    // Drops the oldest frame when full, then appends; the latest tick follows
    // every push, also backwards.
    void push(Frame frame);

    std::size_t len() const { return frames_.size(); }
    bool is_empty() const { return frames_.empty(); }
    std::uint64_t head_tick() const { return latest_tick_; }
    std::optional<std::uint64_t> tail_tick() const;
    // The oldest frame with this tick, or nullptr.
    const Frame* find(std::uint64_t tick) const;
    std::optional<std::uint64_t> snapshot_hash(std::uint64_t tick) const;
    // nullopt when the tick is not held or the hashes agree.
    std::optional<DesyncReport> check_desync(std::uint64_t tick, std::uint64_t remote_hash) const;

private:
    std::deque<Frame> frames_;
    std::uint64_t latest_tick_ = 0;
    std::uint64_t capacity_;
};

}  // namespace quorvindel::replay
