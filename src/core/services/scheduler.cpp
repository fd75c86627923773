/*
 * Gives each island a substep count per frame from its priority, and puts islands to sleep after a
 * run of slow frames. Islands are kept in insertion order and searched linearly by id, and the
 * setters ignore unknown ids. auto_sleep_step changes priorities that schedule() then reads, so
 * running it first lets islands that just fell asleep be skipped in the same frame.
 */
#include "core/services/scheduler.hpp"

#include <algorithm>

#include "common/json_writer.hpp"

namespace quorvindel::services {

std::optional<IslandPriority> parse_priority(std::string_view name) {
    if (name == "Critical") return IslandPriority::Critical;
    if (name == "High") return IslandPriority::High;
    if (name == "Normal") return IslandPriority::Normal;
    if (name == "Low") return IslandPriority::Low;
    if (name == "Sleeping") return IslandPriority::Sleeping;
    return std::nullopt;
}

Scheduler::Scheduler(std::uint32_t substeps, std::uint32_t max_substeps)
    : substeps_(substeps == 0 ? 1 : substeps), max_substeps_(std::max(max_substeps, substeps_)) {}

std::uint32_t Scheduler::add_island(IslandPriority priority, std::uint64_t body_count) {
    const std::uint32_t id = next_id_++;  // wraps after 2^32 additions
    islands_.push_back({body_count, 0.0, id, 0, priority});
    return id;
}

ScheduledIsland* Scheduler::find(std::uint32_t id) {
    for (ScheduledIsland& i : islands_)
        if (i.id == id) return &i;
    return nullptr;
}

void Scheduler::remove_island(std::uint32_t id) {
    std::erase_if(islands_, [id](const ScheduledIsland& i) { return i.id == id; });
}

void Scheduler::set_priority(std::uint32_t id, IslandPriority priority) {
    if (auto* i = find(id)) i->priority = priority;
}

void Scheduler::update_velocity(std::uint32_t id, double velocity) {
    if (auto* i = find(id)) i->velocity = velocity;
}

void Scheduler::update_body_count(std::uint32_t id, std::uint64_t count) {
    if (auto* i = find(id)) i->body_count = count;
}

std::size_t Scheduler::active_count() const {
    return static_cast<std::size_t>(std::count_if(islands_.begin(), islands_.end(), [](const ScheduledIsland& i) {
        return i.priority != IslandPriority::Sleeping;
    }));
}

std::vector<std::uint32_t> Scheduler::auto_sleep_step() {
    std::vector<std::uint32_t> slept;
    for (ScheduledIsland& i : islands_) {
        // Critical islands never fall asleep here, and sleeping ones stay asleep until
        // set_priority changes them.
        if (i.priority == IslandPriority::Sleeping || i.priority == IslandPriority::Critical) continue;
        // A NaN velocity fails this test and resets the counter, as a fast frame does.
        if (i.velocity < kSleepVelocity) {
            ++i.sleep_counter;
            if (i.sleep_counter >= kSleepFrames) {
                // The counter is not cleared here, so an island woken with set_priority goes back
                // to sleep on its next slow frame.
                i.priority = IslandPriority::Sleeping;
                slept.push_back(i.id);
            }
        } else {
            i.sleep_counter = 0;
        }
    }
    return slept;
}

FrameSchedule Scheduler::schedule(double dt) const {
    FrameSchedule s{dt, {}, {}};
    for (const ScheduledIsland& i : islands_) {
        std::uint32_t n = 0;
        switch (i.priority) {
            case IslandPriority::Sleeping: s.skipped_islands.push_back(i.id); continue;
            // Uses half the base count, at least 1. Example: substeps 4 gives 2, and substeps 1
            // gives 1.
            case IslandPriority::Low: n = std::max<std::uint32_t>(substeps_ / 2, 1); break;
            case IslandPriority::Normal: n = substeps_; break;
            case IslandPriority::High:
            case IslandPriority::Critical: n = max_substeps_; break;
        }
        // Splits the whole frame dt evenly. Example: dt 1/60 with 4 substeps gives 1/240 per
        // substep.
        s.allocations.push_back({i.id, n, dt / static_cast<double>(n)});
    }
    return s;
}

std::string FrameSchedule::to_json() const {
    JsonWriter w;
    w.begin_object().field_f64("frame_dt", frame_dt).key("allocations").begin_array();
    for (const IslandAllocation& a : allocations)
        w.begin_object()
            .field_u64("island_id", a.island_id)
            .field_u64("substeps", a.substeps)
            .field_f64("dt_per_substep", a.dt_per_substep)
            .end_object();
    w.end_array().key("skipped_islands").begin_array();
    // Skipped ids are written as bare numbers, in island order.
    for (std::uint32_t id : skipped_islands) w.u64(id);
    w.end_array().end_object();
    return w.take();
}

}  // namespace quorvindel::services
