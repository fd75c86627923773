/*
 * Computes display measures for symmetric stress tensors. von_mises combines the normal-stress
 * differences with the shears, hydrostatic is the mean normal stress, and deviatoric subtracts
 * that mean from the diagonal only. compute picks one tensor, sorts its three normal components
 * (shears are ignored), builds Mohr circles from pairs of them and uses the coordinate axes as
 * directions. all_von_mises applies von_mises to every tensor in order.
 */
#include "core/viz/stress.hpp"

#include <cmath>

namespace quorvindel::viz {

// Uniaxial example: s11 = 100 with the rest zero gives a = 100, b = 0, c = −100, so sqrt(0.5 ·
// 20000) = 100.
double StressTensor::von_mises() const {
    const double a = s11 - s22;
    const double b = s22 - s33;
    const double c = s33 - s11;
    return std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * (s12 * s12 + s13 * s13 + s23 * s23));
}

std::array<double, 6> StressTensor::deviatoric() const {
    const double p = hydrostatic();
    return {s11 - p, s22 - p, s33 - p, s12, s13, s23};
}

std::optional<StressVisOutput> StressVisualizer::compute(std::size_t i) const {
    // An index past the end yields nullopt rather than throwing.
    if (i >= tensors.size()) return std::nullopt;
    const StressTensor& t = tensors[i];
    // Orders s11 and s22 into hi and lo, then places s33; with s11 = 1, s22 = 3, s33 = 2 this
    // gives {3, 2, 1}.
    double hi = t.s11, lo = t.s22;
    if (t.s22 > t.s11) {
        hi = t.s22;
        lo = t.s11;
    }
    std::array<double, 3> s;
    if (t.s33 > hi)
        s = {t.s33, hi, lo};
    else if (t.s33 > lo)
        s = {hi, t.s33, lo};
    else
        s = {hi, lo, t.s33};
    StressVisOutput out;
    // Circles span pairs of sorted values; for {3, 2, 1} the centres are 2.5, 1.5, 2 and the radii
    // are 0.5, 0.5, 1.
    out.mohr_centers = {(s[0] + s[1]) / 2.0, (s[1] + s[2]) / 2.0, (s[0] + s[2]) / 2.0};
    out.mohr_radii = {std::fabs(s[0] - s[1]) / 2.0, std::fabs(s[1] - s[2]) / 2.0, std::fabs(s[0] - s[2]) / 2.0};
    out.von_mises = t.von_mises();
    out.hydrostatic = t.hydrostatic();
    out.principal_values = s;
    out.principal_directions = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    return out;
}

std::vector<double> StressVisualizer::all_von_mises() const {
    std::vector<double> out;
    out.reserve(tensors.size());
    for (const StressTensor& t : tensors) out.push_back(t.von_mises());
    return out;
}

}  // namespace quorvindel::viz
