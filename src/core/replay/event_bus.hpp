// A buffered publish/subscribe channel for physics events: events wait until
// flush() hands each of them to every listener in registration order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvindel::replay {

struct CollisionBegin {
    std::uint64_t body_a = 0, body_b = 0;
    std::array<double, 3> contact_point{};  // not shown in the text form
    double depth = 0.0;
};
struct CollisionEnd {
    std::uint64_t body_a = 0, body_b = 0;
};
struct BodySleep {
    std::uint64_t body = 0;
};
struct BodyWake {
    std::uint64_t body = 0;
};
struct ConstraintBreak {
    std::uint64_t id = 0;
    double impulse = 0.0;
};
struct BodyEnterRegion {
    std::uint64_t body = 0, region = 0;
};
struct BodyLeaveRegion {
    std::uint64_t body = 0, region = 0;
};
struct StepCompleted {
    std::uint64_t step = 0;
    double t = 0.0, dt = 0.0;
};
struct UserDefined {
    std::uint32_t id = 0;
    std::vector<std::uint8_t> payload;
};

// The alternatives' order is the kind number.
using PhysicsEvent = std::variant<CollisionBegin, CollisionEnd, BodySleep, BodyWake, ConstraintBreak, BodyEnterRegion,
                                  BodyLeaveRegion, StepCompleted, UserDefined>;

// "CollisionBegin", "CollisionEnd", ... by kind number.
std::string_view kind_name(const PhysicsEvent& e);
// "CollisionBegin(3↔7, depth=0.0100m)", "StepCompleted(step=10, t=0.5000s, dt=0.016667s)", ...
std::string describe(const PhysicsEvent& e);

class EventBus {
public:
    using Listener = std::function<void(const PhysicsEvent&)>;
    using ListenerId = std::uint64_t;

    // Queues the event until flush() or clear().
    void publish(PhysicsEvent e);
    ListenerId subscribe(Listener listener);

    std::size_t pending_count() const { return pending_.size(); }
    std::size_t listener_count() const { return listeners_.size(); }
    std::uint64_t total_published() const { return total_published_; }
    std::uint64_t total_dispatched() const { return total_dispatched_; }

    // Texts of the pending events, oldest first; the queue is left empty and
    // no listener is called.
    std::vector<std::string> drain_as_strings();
    std::vector<std::string> pending_kind_names() const;
    void clear() { pending_.clear(); }
    // Every pending event to every listener (events outer, listeners inner),
    // then the queue is emptied.
    void flush();

private:
    std::vector<PhysicsEvent> pending_;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId next_listener_id_ = 0;
    std::uint64_t total_published_ = 0;
    std::uint64_t total_dispatched_ = 0;
};

}  // namespace quorvindel::replay
