// The D2Q9 lattice: directions, weights, opposites and the second-order
// equilibrium. The direction order fixes the order of every moment sum.
#pragma once

#include <array>

namespace quorvindel::lbm::d2q9 {

inline constexpr int kQ = 9;
//                                   0  1  2   3   4  5   6   7   8
inline constexpr int kCx[kQ] = {0, 1, 0, -1, 0, 1, -1, -1, 1};
inline constexpr int kCy[kQ] = {0, 0, 1, 0, -1, 1, 1, -1, -1};
inline constexpr int kOpposite[kQ] = {0, 3, 4, 1, 2, 7, 8, 5, 6};
inline constexpr double kWeight[kQ] = {4.0 / 9.0,  1.0 / 9.0,  1.0 / 9.0,  1.0 / 9.0, 1.0 / 9.0,
                                       1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0, 1.0 / 36.0};

// Each direction with a lower index than its opposite, paired with it; the
// bounce-back exchanges these.
inline constexpr int kPairs[4][2] = {{1, 3}, {2, 4}, {5, 7}, {6, 8}};

// The lattice as a type, for the code the D2Q9 and D3Q19 grids share.
struct Lattice {
    static constexpr int kQ = d2q9::kQ;
    static constexpr const int (&kPairs)[4][2] = d2q9::kPairs;
};

// The velocity-dependent factor of feq_i:
//   feq_i(rho, u) = w_i rho (1 + 3 cu + 4.5 cu^2 - 1.5 |u|^2),  cu = c_i . u
// Written as a template so the scalar and the packed kernels evaluate the
// same operations in the same order.
template <class V>
inline V equilibrium_factor(int i, V ux, V uy, V usq) {
    V cu = static_cast<double>(kCx[i]) * ux + static_cast<double>(kCy[i]) * uy;
    return 1.0 + 3.0 * cu + 4.5 * cu * cu - 1.5 * usq;
}

template <class V>
inline V velocity_square(V ux, V uy) {
    return ux * ux + uy * uy;
}

inline double equilibrium(int i, double rho, double ux, double uy) {
    return kWeight[i] * rho * equilibrium_factor(i, ux, uy, velocity_square(ux, uy));
}

inline std::array<double, kQ> equilibrium_all(double rho, double ux, double uy) {
    std::array<double, kQ> f{};
    for (int i = 0; i < kQ; ++i) f[i] = equilibrium(i, rho, ux, uy);
    return f;
}

}  // namespace quorvindel::lbm::d2q9
