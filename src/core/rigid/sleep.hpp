// Sleep settings, wake events and island statistics of the rigid submodule.
// They are data records: no world or pipeline reads or writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvindel::rigid {

enum class WakeReason : std::uint8_t {
    ExternalForce = 0,
    NearbyActivity = 1,
    ConstraintViolation = 2,
    UserRequest = 3
};
const char* wake_reason_name(WakeReason r);

struct WakeEvent {
    std::uint32_t handle = 0;
    double time = 0.0;
    WakeReason reason = WakeReason::ExternalForce;

    std::string repr() const;
};

struct SleepManager {
    double linear_threshold = 0.01;
    double angular_threshold = 0.01;
    double time_before_sleep = 0.5;
    bool enabled = true;

    // Returns the queued events in order and empties the queue.
    std::vector<WakeEvent> drain_events();
    std::size_t pending_event_count() const { return events_.size(); }
    std::string repr() const;

private:
    std::vector<WakeEvent> events_;
};

struct IslandStats {
    std::uint32_t island_id = 0;
    std::uint64_t body_count = 0;
    std::uint64_t joint_count = 0;
    bool all_sleeping = false;
    double total_kinetic_energy = 0.0;
    double max_linear_speed = 0.0;

    std::string repr() const;
};

// Statistics of an island made of `body_count` body handles (duplicates
// counted); the island holds no joints.
IslandStats compute_island_stats(std::uint32_t island_id, std::uint64_t body_count);

}  // namespace quorvindel::rigid
