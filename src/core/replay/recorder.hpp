// Recording external commands step by step into a ReplayRecord, and walking a
// record step by step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/replay/replay_record.hpp"

namespace quorvindel::replay {

// States: idle (no open step) and in step. Nothing recorded is ever dropped:
// opening a step while one is open closes the open one first, and a command
// with no open step is refused.
class SimRecorder {
public:
    explicit SimRecorder(std::uint64_t start_tick) { record_.seed = start_tick; }

    // Closes an open step (keeping its commands), then opens step n, where n
    // is the number of closed steps.
    void begin_step(double dt);
    // Append a command to the open step; std::invalid_argument without one.
    void record_force(std::uint64_t body, const std::array<double, 3>& force);
    void record_impulse(std::uint64_t body, const std::array<double, 3>& impulse);
    void record_torque(std::uint64_t body, const std::array<double, 3>& torque);
    // Closes the open step; without one, does nothing.
    void end_step();

    // Closed steps only.
    std::uint64_t recorded_steps() const { return record_.steps.size(); }
    bool step_open() const { return open_.has_value(); }

    // Closes an open step and hands the record over.
    ReplayRecord finish() &&;

private:
    void record(ReplayCommand::Kind kind, std::uint64_t body, const std::array<double, 3>& v);

    ReplayRecord record_;
    std::optional<ReplayStep> open_;
};

// A copy of a record and the index of the next step to hand out.
class SimReplayer {
public:
    explicit SimReplayer(ReplayRecord record) : record_(std::move(record)) {}

    // The step at the cursor as compact JSON, advancing the cursor; nullopt at
    // the end (the cursor stays).
    std::optional<std::string> advance_json();
    bool is_done() const { return cursor_ >= record_.steps.size(); }
    std::uint64_t total_steps() const { return record_.steps.size(); }
    std::uint64_t steps_remaining() const { return is_done() ? 0 : record_.steps.size() - cursor_; }
    void reset() { cursor_ = 0; }

private:
    ReplayRecord record_;
    std::uint64_t cursor_ = 0;
};

}  // namespace quorvindel::replay
