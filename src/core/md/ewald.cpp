/*
 * Sums the real-space Ewald energy over atom pairs. erfc_as supplies the screening, the set gives
 * charges and positions, and PeriodicBox gives imaged separations. The double loop visits each
 * pair once, skipping uncharged atoms early.
 */
#include "core/md/ewald.hpp"

#include "common/interrupt.hpp"
#include "core/md/pair_forces.hpp"

#include <cmath>
#include <cstdint>

namespace quorvindel::md {

double erfc_as(double x) {
    // A negative x uses the reflection. For example, erfc_as(−1) is 2 − erfc_as(1).
    if (!(x >= 0.0)) return 2.0 - erfc_as(-x);  // NaN stays NaN
    constexpr double p = 0.3275911;
    constexpr double a1 = 0.254829592, a2 = -0.284496736, a3 = 1.421413741, a4 = -1.453152027, a5 = 1.061405429;
    const double t = 1.0 / (1.0 + p * x);
    return t * (a1 + t * (a2 + t * (a3 + t * (a4 + t * a5)))) * std::exp(-x * x);
}

double ewald_real_space_energy(const AtomSet& set, double alpha, double r_cut) {
    const PeriodicBox box(set.box_size);
    const auto& pos = set.positions();
    const std::uint64_t n = set.len();
    const double rc2 = r_cut * r_cut;
    double e = 0.0;
    // Every pair: Ctrl-C ends the call between two rows of pairs.
    for (std::uint64_t i = 0; i < n; ++i) {
        poll_interrupt(n - i);
        const double qi = set.charge(i);
        // An uncharged atom skips its whole row, since every one of its terms would be 0.
        if (qi == 0.0) continue;
        for (std::uint64_t j = i + 1; j < n; ++j) {
            const double qj = set.charge(j);
            if (qj == 0.0) continue;
            const Vec3 d = box.separation(pos[i], pos[j]);
            const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            // Pairs at or past the cut-off are skipped, as are nearly coincident ones, which would
            // otherwise divide by about zero.
            if (r2 >= rc2 || r2 < 1e-20) continue;
            const double r = std::sqrt(r2);
            // With α = 0 the erfc term is about 1, so charges +1 and −1 one unit apart add about
            // −1.
            e = e + qj * qi * erfc_as(alpha * r) / r;
        }
    }
    return e;
}

}  // namespace quorvindel::md
