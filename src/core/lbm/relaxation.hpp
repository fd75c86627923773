// Relaxation helpers shared by the 2-D and 3-D lattice Boltzmann solvers.
#pragma once

namespace quorvindel::lbm {

// Smallest viscosity a configuration constructor stores (NaN also maps here),
// so that a freshly built configuration always has a finite BGK rate.
inline constexpr double kMinViscosity = 1e-8;

inline double floored_viscosity(double nu) { return nu > kMinViscosity ? nu : kMinViscosity; }

// Single-relaxation-time (BGK) rate omega = 1 / tau with tau = 3 nu + 1/2.
inline double bgk_omega(double nu) { return 1.0 / (3.0 * nu + 0.5); }

}  // namespace quorvindel::lbm
