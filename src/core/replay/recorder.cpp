/*
 * SimRecorder builds a record step by step: begin_step opens a step, the record_* calls append
 * commands to it, and end_step or finish closes it. SimReplayer walks a record's steps in order
 * and returns each one as compact JSON.
 */
#include "core/replay/recorder.hpp"

#include <stdexcept>
#include <utility>

namespace quorvindel::replay {

void SimRecorder::begin_step(double dt) {
    // Closing first keeps the commands of an unfinished step and counts it in the index: with one
    // step closed and one open, the new step gets index 2.
    end_step();
    open_.emplace();
    open_->step_index = record_.steps.size();
    open_->dt = dt;
}

void SimRecorder::record(ReplayCommand::Kind kind, std::uint64_t body, const std::array<double, 3>& v) {
    if (!open_) throw std::invalid_argument("no step is open: call begin_step(dt) before recording commands");
    open_->commands.push_back(ReplayCommand{kind, body, v});
}

void SimRecorder::record_force(std::uint64_t body, const std::array<double, 3>& force) {
    record(ReplayCommand::Kind::ApplyForce, body, force);
}

void SimRecorder::record_impulse(std::uint64_t body, const std::array<double, 3>& impulse) {
    record(ReplayCommand::Kind::ApplyImpulse, body, impulse);
}

void SimRecorder::record_torque(std::uint64_t body, const std::array<double, 3>& torque) {
    record(ReplayCommand::Kind::ApplyTorque, body, torque);
}

void SimRecorder::end_step() {
    if (!open_) return;
    // The open step's commands are moved into the record; reset then returns the recorder to idle.
    record_.steps.push_back(std::move(*open_));
    open_.reset();
}

ReplayRecord SimRecorder::finish() && {
    end_step();
    return std::move(record_);
}

std::optional<std::string> SimReplayer::advance_json() {
    if (is_done()) return std::nullopt;
    const ReplayStep& step = record_.steps[cursor_];
    // The cursor moves before the text is built; the step reference stays valid because record_ is
    // not changed here.
    ++cursor_;
    return step.to_compact_json();
}

}  // namespace quorvindel::replay
