// Collision, sleep, constraint and timing statistics fed by the caller.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace quorvindel::analytics {

// Collision count for an unordered body pair; body_a and body_b hold the ids in the order of the
// pair's first record.
struct PairCount {
    std::uint32_t body_a, body_b;
    std::uint64_t count;
};

struct CollisionStats {
    std::uint64_t total_collisions = 0;
    std::vector<PairCount> pair_counts;  // order of first appearance
    std::vector<std::uint64_t> impulse_histogram;
    double max_impulse = 0.0;
    // Start at ±infinity so the first depth replaces both; reset restores these values.
    double depth_min = std::numeric_limits<double>::infinity();
    double depth_max = -std::numeric_limits<double>::infinity();
    double depth_mean = 0.0;
    double depth_sum = 0.0;
    std::uint64_t depth_count = 0;

    // Throws std::bad_alloc (MemoryError) for a bin count that cannot be held.
    CollisionStats(std::uint64_t n_bins, double max_impulse);

    void record_collision(std::uint32_t a, std::uint32_t b, double impulse, double depth);
    void reset();
    std::optional<PairCount> most_collided_pair() const;
};

struct SleepStats {
    std::uint64_t total_wake_events = 0;
    std::uint64_t total_sleep_events = 0;
    std::deque<std::array<double, 2>> sleeping_fraction_history;  // (time, fraction)
    // 0 leaves the history unbounded; otherwise record drops the oldest entry before adding one at
    // the limit.
    std::uint64_t capacity = 0;

    explicit SleepStats(std::uint64_t cap) : capacity(cap) {}

    void record(double time, std::uint64_t sleeping, std::uint64_t total, std::uint64_t wakes, std::uint64_t sleeps);
    double mean_sleeping_fraction() const;
};

struct ConstraintStats {
    double mean_residual = 0.0;
    double max_residual = 0.0;
    double mean_iterations = 0.0;
    double warm_start_rate = 0.0;
    std::uint64_t sample_count = 0;
    double residual_sum = 0.0;
    double iterations_sum = 0.0;

    void record(double residual, std::uint32_t iterations, double warm_start_fraction);
    // Strictly below the threshold counts as converging; with no samples the mean is 0, so any
    // positive threshold returns true, and a NaN mean returns false.
    bool is_converging(double threshold) const { return threshold > mean_residual; }
};

struct StepTimings {
    double broad_ms = 0.0;
    double narrow_ms = 0.0;
    double solver_ms = 0.0;
    double integration_ms = 0.0;
    double total_ms = 0.0;

    // Sums left to right from broad_ms; PerformanceTracker::record computes total_ms itself and
    // ignores a value set here.
    void compute_total() { total_ms = ((broad_ms + narrow_ms) + solver_ms) + integration_ms; }
};

// history keeps at most capacity timings, oldest first, with 0 meaning no limit.
struct PerformanceTracker {
    std::deque<StepTimings> history;
    std::uint64_t capacity = 0;

    explicit PerformanceTracker(std::uint64_t cap) : capacity(cap) {}

    void record(const StepTimings& t);
    double mean_total_ms() const;
    double peak_total_ms() const;
    std::string export_csv() const;
};

// A cost model rather than a measurement: run derives total_ms and throughput from a per-step cost
// and the body and constraint counts.
struct Benchmark {
    std::uint64_t steps_run = 0;
    double total_ms = 0.0;
    double throughput = 0.0;
    std::uint64_t body_count = 0;
    std::uint64_t constraint_count = 0;

    Benchmark(std::uint64_t bodies, std::uint64_t constraints) : body_count(bodies), constraint_count(constraints) {}

    void run(std::uint64_t n_steps, double step_cost_ms);
};

}  // namespace quorvindel::analytics
