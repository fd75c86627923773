// Snapshots of global simulation state, a bounded window of them and the
// summary numbers over that window. The caller fills every field.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace quorvindel::analytics {

struct Snapshot {
    double time = 0.0;
    double kinetic_energy = 0.0;
    double potential_energy = 0.0;
    double total_energy = 0.0;
    double linear_momentum = 0.0;
    double angular_momentum = 0.0;
    std::uint64_t contact_count = 0;
    std::uint64_t awake_count = 0;
    std::uint64_t sleeping_count = 0;
    double step_ms = 0.0;

    void compute_total() { total_energy = kinetic_energy + potential_energy; }
};

struct AggregateMetrics {
    double mean_ke = 0.0;
    double mean_pe = 0.0;
    double max_ke = 0.0;
    double min_ke = 0.0;
    double mean_step_ms = 0.0;
    double max_step_ms = 0.0;
    std::uint64_t sample_count = 0;
};

struct PhysicsAnalytics {
    std::deque<Snapshot> snapshots;   // oldest first
    std::uint64_t max_snapshots = 0;  // 0: unbounded
    std::uint64_t step = 0;

    explicit PhysicsAnalytics(std::uint64_t max) : max_snapshots(max) {}

    void snapshot(const Snapshot& s);
    void advance_step() { ++step; }
    std::optional<Snapshot> latest() const;
    bool is_empty() const { return snapshots.empty(); }
    AggregateMetrics compute_metrics() const;
};

}  // namespace quorvindel::analytics
