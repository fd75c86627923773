// Positions of the k smallest distances, nearest first, with equal distances
// in their original order (the result of a stable sort cut to k) and NaN
// distances after all numbers. Partial sorting keeps k << n cheap.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvindel::queries {

// Orders distances ascending with NaN after every number, so that a sort of
// distances that may hold NaN stays a strict weak ordering.
inline bool nan_last_less(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

inline std::vector<std::pair<double, std::size_t>> k_smallest(const std::vector<double>& dist, std::uint64_t k) {
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(dist.size());
    for (std::size_t i = 0; i < dist.size(); ++i) order.emplace_back(dist[i], i);
    const auto less = [](const std::pair<double, std::size_t>& a, const std::pair<double, std::size_t>& b) {
        if (nan_last_less(a.first, b.first)) return true;
        if (nan_last_less(b.first, a.first)) return false;
        return a.second < b.second;
    };
    if (k < order.size()) {
        const auto mid = order.begin() + static_cast<std::ptrdiff_t>(k);
        std::partial_sort(order.begin(), mid, order.end(), less);
        order.erase(mid, order.end());
    } else {
        std::sort(order.begin(), order.end(), less);
    }
    return order;
}

}  // namespace quorvindel::queries
