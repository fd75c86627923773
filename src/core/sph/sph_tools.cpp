// Neighbour, smoothing-length and free-surface queries and the aggregate
// diagnostics of the sph submodule's simulation. Queries scan the particles
// in index order and keep nothing between calls.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/interrupt.hpp"
#include "common/numeric.hpp"
#include "core/sph/sph_simulation.hpp"

namespace quorvindel::sph {

using vec3::distance_squared;

namespace {

// Ascending order with NaN distances last (a strict weak order).
bool nan_last_less(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

// The k-th smallest distance from particle i to the others (k >= 1), using
// `scratch` for the distances.
std::optional<double> kth_distance(const std::vector<Vec3>& x, std::size_t i, std::size_t k,
                                   std::vector<double>& scratch) {
    // Callers only pass i < n, so n >= 1 and n - 1 cannot wrap; k = 0 or fewer than k other
    // particles gives nullopt.
    const std::size_t n = x.size();
    if (k == 0 || n - 1 < k) return std::nullopt;
    scratch.clear();
    for (std::size_t j = 0; j < n; ++j)
        if (j != i) scratch.push_back(std::sqrt(distance_squared(x[i], x[j])));
    const auto nth = scratch.begin() + static_cast<std::ptrdiff_t>(k - 1);
    // nth_element puts the k-th smallest at k - 1 with NaN distances sorted last, so a NaN only
    // comes back when fewer than k distances are numbers: {0.3, NaN, 0.1, 0.2} with k = 2 yields
    // 0.2.
    std::nth_element(scratch.begin(), nth, scratch.end(), nan_last_less);
    return *nth;
}

}  // namespace

// The radius test is inclusive and i is never its own neighbour; indices come out ascending
// because j is scanned in order.
std::optional<std::vector<std::size_t>> SphSimulation::neighbors(std::size_t i, double r) const {
    const auto& x = particles_.positions;
    if (i >= x.size()) return std::nullopt;
    const double r2 = r * r;
    std::vector<std::size_t> out;
    for (std::size_t j = 0; j < x.size(); ++j)
        if (j != i && distance_squared(x[i], x[j]) <= r2) out.push_back(j);
    return out;
}

std::optional<std::size_t> SphSimulation::neighbor_count(std::size_t i, double r) const {
    const auto& x = particles_.positions;
    if (i >= x.size()) return std::nullopt;
    const double r2 = r * r;
    std::size_t count = 0;
    for (std::size_t j = 0; j < x.size(); ++j)
        if (j != i && distance_squared(x[i], x[j]) <= r2) ++count;
    return count;
}

// The strict < keeps the lowest index among equal distances; a single-particle cloud has no j and
// returns nullopt.
std::optional<std::pair<std::size_t, double>> SphSimulation::closest_neighbor(std::size_t i) const {
    const auto& x = particles_.positions;
    if (i >= x.size()) return std::nullopt;
    std::optional<std::pair<std::size_t, double>> best;
    for (std::size_t j = 0; j < x.size(); ++j) {
        if (j == i) continue;
        const double d = std::sqrt(distance_squared(x[i], x[j]));
        if (!best || d < best->second) best = std::make_pair(j, d);
    }
    return best;
}

// The k-th nearest-neighbour distance of particle i, with a fresh distance buffer per call.
std::optional<double> SphSimulation::adaptive_h(std::size_t i, std::size_t k) const {
    if (i >= particles_.size()) return std::nullopt;
    std::vector<double> scratch;
    return kth_distance(particles_.positions, i, k, scratch);
}

// Collects the k-th neighbour distance of every particle and returns their upper median: sorted
// values 0.1, 0.2, 0.3, 0.4 give index 2, so 0.3; the list is empty only when k is 0 or not below
// n.
std::optional<double> SphSimulation::global_adaptive_h(std::size_t k) const {
    const std::size_t n = particles_.size();
    if (n < 2) return std::nullopt;
    std::vector<double> values;
    std::vector<double> scratch;
    // Every particle against every other: Ctrl-C ends the call between two.
    for (std::size_t i = 0; i < n; ++i) {
        poll_interrupt(n);
        if (auto v = kth_distance(particles_.positions, i, k, scratch)) values.push_back(*v);
    }
    if (values.empty()) return std::nullopt;
    // The upper median: position floor(c / 2) of the sorted values.
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end(), nan_last_less);
    return *mid;
}

// Counts neighbours within r (inclusive) from all-partner lists when they could be built, or by a
// direct scan otherwise; a particle is flagged when the count is below threshold, so threshold 0
// flags none.
std::vector<bool> SphSimulation::detect_surface_particles(double r, std::uint64_t threshold) const {
    const auto& x = particles_.positions;
    const std::size_t n = x.size();
    const double r2 = r * r;
    std::vector<bool> out(n);
    NeighborLists lists;
    lists.build(x, r2, true, NeighborLists::Partners::All);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t count = 0;
        if (lists.built()) {
            count = lists.size(i) - 1;  // the list holds i itself
        } else {
            poll_interrupt(n);
            for (std::size_t j = 0; j < n; ++j)
                if (j != i && distance_squared(x[i], x[j]) <= r2) ++count;
        }
        out[i] = count < threshold;
    }
    return out;
}

// Indices of the flagged particles in ascending order.
std::vector<std::size_t> SphSimulation::surface_particle_indices(double r, std::uint64_t threshold) const {
    const std::vector<bool> flags = detect_surface_particles(r, threshold);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) out.push_back(i);
    return out;
}

// Layout is min x, y, z then max x, y, z; the infinite starting values are replaced by the first
// coordinate compared.
std::optional<std::array<double, 6>> SphSimulation::particle_aabb() const {
    const auto& x = particles_.positions;
    if (x.empty()) return std::nullopt;
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::array<double, 6> box{inf, inf, inf, -inf, -inf, -inf};
    for (const Vec3& p : x) {
        for (int c = 0; c < 3; ++c) {
            box[c] = num::min_ignore_nan(box[c], p[c]);
            box[c + 3] = num::max_ignore_nan(box[c + 3], p[c]);
        }
    }
    return box;
}

// An unweighted mean of positions, which is the mass centre because every particle has the same
// particle_mass; an empty cloud gives the origin.
Vec3 SphSimulation::center_of_mass() const {
    const auto& x = particles_.positions;
    if (x.empty()) return {0.0, 0.0, 0.0};
    Vec3 sum{0.0, 0.0, 0.0};
    for (const Vec3& p : x)
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
    const double inv = 1.0 / static_cast<double>(x.size());
    return {sum[0] * inv, sum[1] * inv, sum[2] * inv};
}

// Sums m v with the single shared particle mass; an empty cloud gives zero.
Vec3 SphSimulation::total_momentum() const {
    const double m = params_.particle_mass;
    Vec3 p{0.0, 0.0, 0.0};
    for (const Vec3& v : particles_.velocities)
        for (int c = 0; c < 3; ++c) p[c] += m * v[c];
    return p;
}

// An empty cloud returns negative infinity, the starting value.
double SphSimulation::max_density() const {
    double best = -std::numeric_limits<double>::infinity();
    for (double rho : particles_.densities) best = num::max_ignore_nan(best, rho);
    return best;
}

// An empty cloud returns positive infinity.
double SphSimulation::min_density() const {
    double best = std::numeric_limits<double>::infinity();
    for (double rho : particles_.densities) best = num::min_ignore_nan(best, rho);
    return best;
}

// Population variance, divided by n rather than n - 1: densities 998 and 1002 have mean 1000 and
// variance (4 + 4) / 2 = 4.
double SphSimulation::density_variance() const {
    const auto& d = particles_.densities;
    if (d.empty()) return 0.0;
    const double mean = mean_density();
    double sum = 0.0;
    for (double rho : d) sum += (rho - mean) * (rho - mean);
    return sum / static_cast<double>(d.size());
}

}  // namespace quorvindel::sph
