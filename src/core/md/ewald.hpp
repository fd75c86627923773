// Real-space part of the Ewald sum over a typed atom set.
#pragma once

#include "core/md/atoms.hpp"

namespace quorvindel::md {

// erfc by the rational approximation 7.1.26 of Abramowitz and Stegun
// (absolute error below 1.5e-7); erfc(x) = 2 − erfc(−x) for x < 0.
double erfc_as(double x);

// Σ q_i·q_j·erfc(α·r)/r over charged pairs i < j closer than r_cut (minimum
// image in the set's box), without Coulomb constant, self-energy or
// reciprocal-space part.
double ewald_real_space_energy(const AtomSet& set, double alpha, double r_cut);

}  // namespace quorvindel::md
