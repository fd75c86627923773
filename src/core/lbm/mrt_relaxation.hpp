// Multiple-relaxation-time rate set for D2Q9, one rate per moment. A
// parameter record: the solvers relax with the single BGK rate.
#pragma once

#include <array>

#include "core/lbm/relaxation.hpp"

namespace quorvindel::lbm {

struct MrtRelaxation {
    double s0 = 1.0;  // density
    double s1 = 1.4;  // energy
    double s2 = 1.4;  // energy squared
    double s3 = 1.0;  // x-momentum
    double s4 = 1.2;  // energy flux x
    double s5 = 1.0;  // y-momentum
    double s6 = 1.2;  // energy flux y
    double s7 = 1.0;  // stress xx, = 1/tau
    double s8 = 1.0;  // stress xy, = 1/tau

    // The stress rates carry the shear viscosity (no floor on nu here).
    explicit MrtRelaxation(double nu) : s7(bgk_omega(nu)), s8(bgk_omega(nu)) {}

    std::array<double, 9> as_array() const { return {s0, s1, s2, s3, s4, s5, s6, s7, s8}; }
};

}  // namespace quorvindel::lbm
