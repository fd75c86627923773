// Conservation monitors: energy with relative-jump anomaly detection and
// momentum against the first recorded values.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace quorvindel::analytics {

struct EnergyTracker {
    std::deque<std::array<double, 4>> history;  // (time, ke, pe, total), oldest first
    std::uint64_t capacity = 0;                 // 0: unbounded
    double anomaly_threshold = 0.0;
    std::vector<std::pair<std::uint64_t, double>> anomalies;  // (step index, signed delta)
    // Number of records ever made; the step index of an anomaly, so indices keep
    // counting once a bounded history is full.
    std::uint64_t records = 0;

    EnergyTracker(std::uint64_t cap, double threshold) : capacity(cap), anomaly_threshold(threshold) {}

    void record(double time, double ke, double pe);
    double mean_ke() const;
    double mean_total() const;
    double latest_total() const { return history.empty() ? 0.0 : history.back()[3]; }
    bool has_anomalies() const { return !anomalies.empty(); }
};

struct MomentumTracker {
    std::vector<std::array<double, 3>> history;  // (time, linear, angular)
    double initial_linear = 0.0;
    double initial_angular = 0.0;
    double tolerance = 0.0;

    explicit MomentumTracker(double tol) : tolerance(tol) {}

    void record(double time, double linear_mag, double angular_mag);
    bool linear_conserved() const { return conserved(1, initial_linear); }
    bool angular_conserved() const { return conserved(2, initial_angular); }
    double max_linear_deviation() const;

private:
    bool conserved(std::size_t column, double x0) const;
};

}  // namespace quorvindel::analytics
