/*
 * Turns physics events into text and runs the EventBus queue. publish appends to a pending list,
 * and flush moves that list out and hands each event to every subscribed listener, counting each
 * call. describe picks a text layout through a visitor with one overload per event type. kind_name
 * instead looks the name up by the variant's index, in a table whose length is checked against the
 * variant at build time. drain_as_strings and pending_kind_names read the same queue without
 * calling any listener, and only drain_as_strings empties it.
 */
#include "core/replay/event_bus.hpp"

#include "common/number_format.hpp"

namespace quorvindel::replay {

namespace {

constexpr std::string_view kKindNames[] = {
    "CollisionBegin",  "CollisionEnd",    "BodySleep",     "BodyWake",    "ConstraintBreak",
    "BodyEnterRegion", "BodyLeaveRegion", "StepCompleted", "UserDefined",
};
// Adding an event type to PhysicsEvent without adding its name here stops the build, which keeps
// the index lookup in kind_name inside the table.
static_assert(std::size(kKindNames) == std::variant_size_v<PhysicsEvent>);

std::string num(std::uint64_t v) { return std::to_string(v); }

struct Describe {
    std::string operator()(const CollisionBegin& e) const {
        // Depth prints with four decimals, so a depth of 0.01 gives "depth=0.0100m"; the contact
        // point is left out.
        return "CollisionBegin(" + num(e.body_a) + "\u2194" + num(e.body_b) + ", depth=" + fmt::fixed(e.depth, 4) +
               "m)";
    }
    std::string operator()(const CollisionEnd& e) const {
        return "CollisionEnd(" + num(e.body_a) + "\u2194" + num(e.body_b) + ")";
    }
    std::string operator()(const BodySleep& e) const { return "BodySleep(body=" + num(e.body) + ")"; }
    std::string operator()(const BodyWake& e) const { return "BodyWake(body=" + num(e.body) + ")"; }
    std::string operator()(const ConstraintBreak& e) const {
        return "ConstraintBreak(id=" + num(e.id) + ", impulse=" + fmt::fixed(e.impulse, 2) + "N\u00b7s)";
    }
    std::string operator()(const BodyEnterRegion& e) const {
        return "BodyEnterRegion(body=" + num(e.body) + ", region=" + num(e.region) + ")";
    }
    std::string operator()(const BodyLeaveRegion& e) const {
        return "BodyLeaveRegion(body=" + num(e.body) + ", region=" + num(e.region) + ")";
    }
    std::string operator()(const StepCompleted& e) const {
        return "StepCompleted(step=" + num(e.step) + ", t=" + fmt::fixed(e.t, 4) + "s, dt=" + fmt::fixed(e.dt, 6) +
               "s)";
    }
    std::string operator()(const UserDefined& e) const {
        // Only the payload's byte count is printed: a 5-byte payload gives "5B".
        return "UserDefined(id=" + num(e.id) + ", " + num(e.payload.size()) + "B)";
    }
};

}  // namespace

std::string_view kind_name(const PhysicsEvent& e) { return kKindNames[e.index()]; }

std::string describe(const PhysicsEvent& e) { return std::visit(Describe{}, e); }

void EventBus::publish(PhysicsEvent e) {
    pending_.push_back(std::move(e));
    // Counts every publish, including events later dropped by clear() or drain_as_strings().
    ++total_published_;
}

EventBus::ListenerId EventBus::subscribe(Listener listener) {
    // Ids come from a counter that starts at 0 and only grows; each is stored beside its listener.
    const ListenerId id = next_listener_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

std::vector<std::string> EventBus::drain_as_strings() {
    std::vector<std::string> out;
    out.reserve(pending_.size());
    for (const PhysicsEvent& e : pending_) out.push_back(describe(e));
    pending_.clear();
    return out;
}

std::vector<std::string> EventBus::pending_kind_names() const {
    std::vector<std::string> out;
    out.reserve(pending_.size());
    for (const PhysicsEvent& e : pending_) out.emplace_back(kind_name(e));
    return out;
}

void EventBus::flush() {
    if (pending_.empty()) return;
    // A listener that publishes while being called must not invalidate the
    // events being walked: take the batch out first.
    std::vector<PhysicsEvent> batch;
    // After the swap pending_ is empty, so an event a listener publishes now waits for the next
    // flush rather than joining this batch.
    batch.swap(pending_);
    for (const PhysicsEvent& e : batch) {
        for (const auto& [id, listener] : listeners_) {
            listener(e);
            // Counts listener calls, not events: three events with two listeners add 6.
            ++total_dispatched_;
        }
    }
}

}  // namespace quorvindel::replay
