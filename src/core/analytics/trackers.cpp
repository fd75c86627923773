/*
 * Records energy and momentum samples and tests them. Energy compares each total with the previous
 * one for relative jumps; momentum compares every sample with the first recorded values.
 */
#include "core/analytics/trackers.hpp"

#include <cmath>

namespace quorvindel::analytics {

void EnergyTracker::record(double time, double ke, double pe) {
    const double total = ke + pe;
    if (!history.empty()) {
        // With prev 100 and total 160 the ratio is 0.6, above a 0.5 threshold, so the anomaly
        // (records, 60) is stored; a previous total of at most 1e-10 in magnitude is never
        // compared.
        const double prev = history.back()[3];
        // A NaN ratio is no anomaly: the comparison is false.
        if (std::fabs(prev) > 1e-10 && std::fabs((total - prev) / prev) > anomaly_threshold)
            anomalies.emplace_back(records, total - prev);
    }
    if (capacity != 0 && history.size() >= capacity) history.pop_front();
    history.push_back({time, ke, pe, total});
    ++records;
}

namespace {
template <class Rows>
double column_mean(const Rows& rows, std::size_t col) {
    if (rows.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& r : rows) sum += r[col];
    return sum / static_cast<double>(rows.size());
}
}  // namespace

double EnergyTracker::mean_ke() const { return column_mean(history, 1); }
double EnergyTracker::mean_total() const { return column_mean(history, 3); }

void MomentumTracker::record(double time, double linear_mag, double angular_mag) {
    if (history.empty()) {
        initial_linear = linear_mag;
        initial_angular = angular_mag;
    }
    history.push_back({time, linear_mag, angular_mag});
}

bool MomentumTracker::conserved(std::size_t column, double x0) const {
    // The bound scales with the initial value plus one, so x0 = 10 and tolerance 0.01 allow 0.11.
    // The test is written as !(deviation <= bound), so a NaN sample fails it.
    const double bound = (std::fabs(x0) + 1.0) * tolerance;
    for (const auto& r : history)
        if (!(std::fabs(r[column] - x0) <= bound)) return false;
    return true;
}

double MomentumTracker::max_linear_deviation() const {
    double m = 0.0;
    for (const auto& r : history) {
        const double d = std::fabs(r[1] - initial_linear);
        if (d > m) m = d;
    }
    return m;
}

}  // namespace quorvindel::analytics
