/*
 * Updates collision, sleep, constraint, timing and benchmark statistics from values the caller
 * supplies. Collision records feed a pair list, an impulse histogram and running depth figures;
 * sleep and timing keep deques that drop their oldest entry at capacity; constraint records keep
 * sums and recompute the means on every sample.
 */
#include "core/analytics/statistics.hpp"

#include <algorithm>

#include "common/number_format.hpp"
#include "common/numeric.hpp"

namespace quorvindel::analytics {

CollisionStats::CollisionStats(std::uint64_t n_bins, double max_impulse_) : max_impulse(max_impulse_) {
    // Rejects a bin count whose bytes exceed the allocation ceiling before assign tries to
    // allocate it.
    num::check_alloc(n_bins, sizeof(std::uint64_t));
    impulse_histogram.assign(static_cast<std::size_t>(n_bins), 0);
}

void CollisionStats::record_collision(std::uint32_t a, std::uint32_t b, double impulse, double depth) {
    ++total_collisions;
    // Pairs are unordered: (3, 7) and (7, 3) match the same entry, which keeps its first-seen
    // position; the search is linear in the number of distinct pairs.
    auto it = std::find_if(pair_counts.begin(), pair_counts.end(), [&](const PairCount& p) {
        return (p.body_a == a && p.body_b == b) || (p.body_a == b && p.body_b == a);
    });
    if (it != pair_counts.end())
        ++it->count;
    else
        pair_counts.push_back({a, b, 1});

    const std::size_t n_bins = impulse_histogram.size();
    // With no bins or a non-positive max_impulse the histogram is left untouched.
    if (n_bins > 0 && max_impulse > 0.0) {
        // With 32 bins and max_impulse 1000, an impulse of 250 gives x = 8 and bin 8; 1000 gives
        // 32, clamped to the last bin 31. Negative or NaN impulses saturate to 0 and land in bin
        // 0.
        const double x = static_cast<double>(n_bins) * (impulse / max_impulse);
        const std::uint64_t k = num::saturating_cast<std::uint64_t>(x);
        ++impulse_histogram[std::min<std::uint64_t>(k, n_bins - 1)];
    }

    if (depth < depth_min) depth_min = depth;
    if (depth > depth_max) depth_max = depth;
    depth_sum += depth;
    ++depth_count;
    depth_mean = depth_sum / static_cast<double>(depth_count);
}

void CollisionStats::reset() {
    total_collisions = 0;
    pair_counts.clear();
    std::fill(impulse_histogram.begin(), impulse_histogram.end(), 0);
    depth_min = std::numeric_limits<double>::infinity();
    depth_max = -std::numeric_limits<double>::infinity();
    depth_mean = 0.0;
    depth_sum = 0.0;
    depth_count = 0;
}

std::optional<PairCount> CollisionStats::most_collided_pair() const {
    const PairCount* best = nullptr;
    for (const PairCount& p : pair_counts)
        if (!best || p.count >= best->count) best = &p;  // ties: the later entry
    if (!best) return std::nullopt;
    return *best;
}

void SleepStats::record(double time, std::uint64_t sleeping, std::uint64_t total, std::uint64_t wakes,
                        std::uint64_t sleeps) {
    total_wake_events += wakes;
    total_sleep_events += sleeps;
    if (capacity != 0 && sleeping_fraction_history.size() >= capacity) sleeping_fraction_history.pop_front();
    const double fraction = total == 0 ? 0.0 : static_cast<double>(sleeping) / static_cast<double>(total);
    sleeping_fraction_history.push_back({time, fraction});
}

double SleepStats::mean_sleeping_fraction() const {
    if (sleeping_fraction_history.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& e : sleeping_fraction_history) sum += e[1];
    return sum / static_cast<double>(sleeping_fraction_history.size());
}

void ConstraintStats::record(double residual, std::uint32_t iterations, double warm_start_fraction) {
    ++sample_count;
    residual_sum += residual;
    iterations_sum += static_cast<double>(iterations);
    mean_residual = residual_sum / static_cast<double>(sample_count);
    mean_iterations = iterations_sum / static_cast<double>(sample_count);
    // warm_start_rate is the latest fraction, not an average; max_residual starts at 0, so
    // negative residuals never raise it.
    warm_start_rate = warm_start_fraction;
    if (residual > max_residual) max_residual = residual;
}

void PerformanceTracker::record(const StepTimings& t) {
    if (capacity != 0 && history.size() >= capacity) history.pop_front();
    StepTimings copy = t;
    // Overwrites the caller's total_ms; this sum starts from narrow_ms, unlike
    // StepTimings::compute_total, which starts from broad_ms, so the two can differ in the last
    // bit.
    copy.total_ms = ((copy.narrow_ms + copy.broad_ms) + copy.solver_ms) + copy.integration_ms;
    history.push_back(copy);
}

double PerformanceTracker::mean_total_ms() const {
    if (history.empty()) return 0.0;
    double sum = 0.0;
    for (const StepTimings& t : history) sum += t.total_ms;
    return sum / static_cast<double>(history.size());
}

double PerformanceTracker::peak_total_ms() const {
    // Starts at 0, so an empty history or all-negative totals give 0.
    double peak = 0.0;
    for (const StepTimings& t : history)
        if (t.total_ms > peak) peak = t.total_ms;
    return peak;
}

std::string PerformanceTracker::export_csv() const {
    std::string s = "broad_ms,narrow_ms,solver_ms,integration_ms,total_ms\n";
    for (const StepTimings& t : history) {
        for (double v : {t.broad_ms, t.narrow_ms, t.solver_ms, t.integration_ms}) {
            fmt::append_fixed(s, v, 4);
            s += ',';
        }
        fmt::append_fixed(s, t.total_ms, 4);
        s += '\n';
    }
    return s;
}

void Benchmark::run(std::uint64_t n_steps, double step_cost_ms) {
    steps_run = n_steps;
    const std::uint64_t count = body_count + constraint_count;
    // For example, 100 steps at 2 ms with 400 bodies and 100 constraints give 200 × (1 + 500/1000)
    // = 300 ms and a throughput of 100 / 0.3 ≈ 333.3 steps per second.
    total_ms = (step_cost_ms * static_cast<double>(n_steps)) * (1.0 + static_cast<double>(count) / 1000.0);
    // When total_ms is not positive, throughput keeps whatever value it had before.
    if (total_ms > 0.0) throughput = static_cast<double>(n_steps) / (total_ms / 1000.0);
}

}  // namespace quorvindel::analytics
