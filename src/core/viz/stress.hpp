// Symmetric 3×3 stress tensors and their per-tensor display measures.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace quorvindel::viz {

struct StressTensor {
    double s11 = 0.0, s22 = 0.0, s33 = 0.0;  // normal stresses
    double s12 = 0.0, s13 = 0.0, s23 = 0.0;  // shear stresses

    double von_mises() const;
    double hydrostatic() const { return (s11 + s22 + s33) / 3.0; }
    std::array<double, 6> deviatoric() const;
};

struct StressVisOutput {
    std::array<double, 3> mohr_centers{};
    std::array<double, 3> mohr_radii{};
    double von_mises = 0.0;
    double hydrostatic = 0.0;
    // The normal components sorted from largest to smallest; the principal
    // directions are taken as the coordinate axes.
    std::array<double, 3> principal_values{};
    std::array<std::array<double, 3>, 3> principal_directions{};
};

struct StressVisualizer {
    std::vector<StressTensor> tensors;

    std::optional<StressVisOutput> compute(std::size_t i) const;
    std::vector<double> all_von_mises() const;
};

}  // namespace quorvindel::viz
