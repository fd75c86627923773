/*
 * Keeps an island's body and constraint id lists free of duplicates and drives its sleep state
 * from one speed sample per frame, with quiet_frames counting consecutive slow frames. Merging
 * combines two islands' lists and their wakefulness.
 */
#include "core/constraints/island.hpp"

#include <algorithm>
#include <unordered_set>

namespace quorvindel::constraints {

namespace {
// This is a linear scan per add, so adding k ids costs O(k²); merge uses a hash set instead.
void add_unique(std::vector<std::uint32_t>& ids, std::uint32_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Appends the ids of `from` not yet in `ids`, in order; one hash set keeps a
// large merge linear.
void merge_ids(std::vector<std::uint32_t>& ids, const std::vector<std::uint32_t>& from) {
    if (from.empty()) return;
    std::unordered_set<std::uint32_t> present(ids.begin(), ids.end());
    for (std::uint32_t id : from)
        if (present.insert(id).second) ids.push_back(id);
}
}  // namespace

void Island::add_body(std::uint32_t body) { add_unique(bodies, body); }

void Island::add_constraint(std::uint32_t constraint) { add_unique(constraints, constraint); }

void Island::update_sleep(double max_speed) {
    const double t = sleep_threshold;
    if (sleep_state == IslandSleepState::Sleeping) {
        // Hysteresis: with the default threshold 0.05, a sleeping island wakes only above 0.1, so
        // speeds between 0.05 and 0.1 leave it asleep.
        if (max_speed > 2.0 * t) {
            sleep_state = IslandSleepState::Awake;
            quiet_frames = 0;
        }
        return;
    }
    if (max_speed < t) {
        // The counter saturates instead of wrapping back to 0 and waking the island.
        if (quiet_frames < UINT32_MAX) ++quiet_frames;
        // With sleep_frames = 60, quiet frames 1–59 give Drowsy and frame 60 gives Sleeping. With
        // sleep_frames = 0, the first quiet frame already sleeps.
        sleep_state = quiet_frames >= sleep_frames ? IslandSleepState::Sleeping : IslandSleepState::Drowsy;
    } else {
        quiet_frames = 0;
        sleep_state = IslandSleepState::Awake;
    }
}

void Island::merge(const Island& other) {
    merge_ids(bodies, other.bodies);
    merge_ids(constraints, other.constraints);
    // A sleeping or drowsy other leaves this island's state as it was.
    if (other.sleep_state == IslandSleepState::Awake) sleep_state = IslandSleepState::Awake;
}

}  // namespace quorvindel::constraints
