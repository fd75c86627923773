/*
 * Keeps a window of snapshots, dropping the oldest once max_snapshots is reached, and summarises
 * that window: sums give the means of kinetic energy, potential energy and step time, and running
 * comparisons give the extremes.
 */
#include "core/analytics/snapshots.hpp"

#include <limits>

namespace quorvindel::analytics {

void PhysicsAnalytics::snapshot(const Snapshot& s) {
    // One in, at most one out: a window already past its limit keeps its length.
    if (max_snapshots != 0 && snapshots.size() >= max_snapshots) snapshots.pop_front();
    snapshots.push_back(s);
    // step counts snapshots taken plus any advance_step calls, and does not go down when the
    // window drops entries.
    ++step;
}

std::optional<Snapshot> PhysicsAnalytics::latest() const {
    if (snapshots.empty()) return std::nullopt;
    return snapshots.back();
}

AggregateMetrics PhysicsAnalytics::compute_metrics() const {
    AggregateMetrics m;
    if (snapshots.empty()) return m;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double ke = 0.0, pe = 0.0, ms = 0.0;
    // Extremes start at ±infinity, so if every kinetic energy is NaN, max_ke stays -inf and min_ke
    // stays +inf.
    double max_ke = -inf, min_ke = inf, max_ms = -inf;
    for (const Snapshot& s : snapshots) {
        ke += s.kinetic_energy;
        pe += s.potential_energy;
        ms += s.step_ms;
        // Comparisons with NaN keep the running value.
        if (s.kinetic_energy > max_ke) max_ke = s.kinetic_energy;
        if (s.kinetic_energy < min_ke) min_ke = s.kinetic_energy;
        if (s.step_ms > max_ms) max_ms = s.step_ms;
    }
    const double n = static_cast<double>(snapshots.size());
    m.mean_ke = ke / n;
    m.mean_pe = pe / n;
    m.mean_step_ms = ms / n;
    m.max_ke = max_ke;
    m.min_ke = min_ke;
    m.max_step_ms = max_ms;
    m.sample_count = snapshots.size();
    return m;
}

}  // namespace quorvindel::analytics
