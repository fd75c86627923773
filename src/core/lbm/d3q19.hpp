// The D3Q19 lattice: directions, weights, opposites and the second-order
// equilibrium. The direction order fixes the order of every moment sum.
#pragma once

#include <array>

namespace quorvindel::lbm::d3q19 {

inline constexpr int kQ = 19;
//                                0  1   2  3   4  5   6  7   8  9  10 11  12 13  14 15  16 17  18
inline constexpr int kCx[kQ] = {0, 1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0};
inline constexpr int kCy[kQ] = {0, 0, 0, 1, -1, 0, 0, 1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1};
inline constexpr int kCz[kQ] = {0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1};
inline constexpr int kOpposite[kQ] = {0, 2, 1, 4, 3, 6, 5, 10, 9, 8, 7, 14, 13, 12, 11, 18, 17, 16, 15};
inline constexpr double kWeight[kQ] = {1.0 / 3.0,  1.0 / 18.0, 1.0 / 18.0, 1.0 / 18.0, 1.0 / 18.0,
                                       1.0 / 18.0, 1.0 / 18.0, 1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0,
                                       1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0,
                                       1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0};

// Each direction with a lower index than its opposite, paired with it; the
// bounce-back exchanges these.
inline constexpr int kPairs[9][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 10}, {8, 9}, {11, 14}, {12, 13}, {15, 18}, {16, 17}};

// The lattice as a type, for the code the D2Q9 and D3Q19 grids share.
struct Lattice {
    static constexpr int kQ = d3q19::kQ;
    static constexpr const int (&kPairs)[9][2] = d3q19::kPairs;
};

// The velocity-dependent factor of feq_i:
//   feq_i(rho, u) = w_i rho (1 + 3 cu + 4.5 cu^2 - 1.5 |u|^2),  cu = c_i . u
inline double equilibrium_factor(int i, double ux, double uy, double uz, double usq) {
    double cu = static_cast<double>(kCx[i]) * ux + static_cast<double>(kCy[i]) * uy + static_cast<double>(kCz[i]) * uz;
    return 1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq;
}

inline double velocity_square(double ux, double uy, double uz) { return ux * ux + uy * uy + uz * uz; }

inline std::array<double, kQ> equilibrium_all(double rho, double ux, double uy, double uz) {
    const double usq = velocity_square(ux, uy, uz);
    std::array<double, kQ> f{};
    for (int i = 0; i < kQ; ++i) f[i] = kWeight[i] * rho * equilibrium_factor(i, ux, uy, uz, usq);
    return f;
}

}  // namespace quorvindel::lbm::d3q19
