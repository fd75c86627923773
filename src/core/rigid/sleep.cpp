/*
 * Gives the sleep records their readable forms: a fixed name for each enum value and a repr string
 * for each record. Also holds the event-queue drain and a statistics builder that fills in only an
 * island's id and body count.
 */
#include "core/rigid/sleep.hpp"

#include <utility>

#include "common/number_format.hpp"

namespace quorvindel::rigid {

const char* wake_reason_name(WakeReason r) {
    switch (r) {
        case WakeReason::ExternalForce: return "ExternalForce";
        case WakeReason::NearbyActivity: return "NearbyActivity";
        case WakeReason::ConstraintViolation: return "ConstraintViolation";
        case WakeReason::UserRequest: return "UserRequest";
    }
    // Returned for a value outside the four enumerators.
    return "?";
}

std::string WakeEvent::repr() const {
    std::string s = "PyWakeEvent(handle=" + std::to_string(handle) + ", time=";
    fmt::append_fixed(s, time, 3);
    s += ", reason=";
    s += wake_reason_name(reason);
    s += ')';
    return s;
}

// std::exchange hands back the whole queue and leaves an empty vector, so a second drain with
// nothing queued in between returns empty.
std::vector<WakeEvent> SleepManager::drain_events() { return std::exchange(events_, {}); }

std::string SleepManager::repr() const {
    std::string s = "PySleepManager(lin_thresh=";
    fmt::append_plain(s, linear_threshold);
    s += ", ang_thresh=";
    fmt::append_plain(s, angular_threshold);
    s += ", enabled=";
    s += fmt::boolean(enabled);
    s += ')';
    return s;
}

std::string IslandStats::repr() const {
    return "PyIslandStats(id=" + std::to_string(island_id) + ", bodies=" + std::to_string(body_count) +
           ", joints=" + std::to_string(joint_count) + ", sleeping=" + fmt::boolean(all_sleeping) + ")";
}

// joint_count, all_sleeping, total_kinetic_energy and max_linear_speed keep their defaults of 0,
// false, 0 and 0.
IslandStats compute_island_stats(std::uint32_t island_id, std::uint64_t body_count) {
    IslandStats s;
    s.island_id = island_id;
    s.body_count = body_count;
    return s;
}

}  // namespace quorvindel::rigid
