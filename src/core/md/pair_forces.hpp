// Truncated-shifted Lennard-Jones pair forces under periodic boundaries.
//
// The pairs are visited i < j in lexicographic order; every force component
// receives its terms in that order and the energy is summed in that order, so
// the result is fixed to the last bit. LjPairForces reaches the same pairs in
// the same order through a Verlet list (partners above i, ascending), which
// gives results identical to the all-pairs loop; it falls back to that loop
// whenever the list cannot be proven complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/md/atoms.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvindel::md {

#if defined(__SSE2__)
// Minimum image of two components at once, without branches: d − s with
// s = L above L/2, −L below −L/2, else +0.0. d − (−L) is d + L to the bit,
// and d − (+0.0) is d itself (−0.0 and NaN included).
inline __m128d min_image(__m128d d, __m128d L, __m128d half) {
    const __m128d neg_l = _mm_sub_pd(_mm_setzero_pd(), L), neg_half = _mm_sub_pd(_mm_setzero_pd(), half);
    const __m128d s = _mm_or_pd(_mm_and_pd(_mm_cmpgt_pd(d, half), L), _mm_and_pd(_mm_cmplt_pd(d, neg_half), neg_l));
    return _mm_sub_pd(d, s);
}
#endif

// Minimum image of one component in a box of side L > 0: a component beyond
// ±L/2 is moved by one box length (one equal to ±L/2 stays).
inline double min_image(double d, double L, double half) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(min_image(_mm_set_sd(d), _mm_set_sd(L), _mm_set_sd(half)));
#else
    return d > half ? d - L : (d < -half ? d + L : d);
#endif
}

// Minimum image in a cubic box of side L. A box size that is not positive
// (or NaN) means no periodic images.
struct PeriodicBox {
    double box, half_box;
    bool periodic;

    explicit PeriodicBox(double L) : box(L), half_box(L / 2.0), periodic(L > 0.0) {}

    double image(double d) const { return periodic ? min_image(d, box, half_box) : d; }
    // x_b − x_a, imaged per component.
    Vec3 separation(const Vec3& a, const Vec3& b) const {
        return {image(b[0] - a[0]), image(b[1] - a[1]), image(b[2] - a[2])};
    }
};

struct LjParams {
    double box = 10.0;  // L; a box size <= 0 (or NaN) means no periodic images
    double epsilon = 1.0;
    double sigma = 1.0;
    double cutoff = 2.5;
};

// Zeroes `force` (resized to the atom count), adds every pair force and
// returns the total pair energy.
double lj_all_pairs(const LjParams& p, const std::vector<Vec3>& pos, std::vector<Vec3>& force);

class LjPairForces {
public:
    // Same contract and results as lj_all_pairs.
    double evaluate(const LjParams& p, const std::vector<Vec3>& pos, std::vector<Vec3>& force);

    // Below this atom count the plain loop is as fast as building a list.
    std::size_t min_atoms = 160;

    bool last_used_list() const { return used_list_; }
    std::uint64_t rebuild_count() const { return rebuilds_; }

private:
    struct Geometry {
        double box = 0.0, reach = 0.0, disp_limit = 0.0;
        std::size_t cells = 0;  // per side
        std::size_t span = 1;   // cells searched along each axis on either side
    };
    double screened_all_pairs(const LjParams& p, const std::vector<Vec3>& pos, std::vector<Vec3>& force);
    bool plan(const LjParams& p, const std::vector<Vec3>& pos, Geometry& g) const;
    bool list_still_valid(const Geometry& g, const std::vector<Vec3>& pos) const;
    // False (and no list) when the list would hold too many pairs.
    bool rebuild(const Geometry& g, const std::vector<Vec3>& pos);

    // Partners j > i of atom i: partners_[start_[i] .. start_[i + 1]), ascending.
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> partners_;
    std::vector<Vec3> reference_;  // positions at the last build
    Geometry built_;
    bool valid_ = false;
    bool used_list_ = false;
    std::uint64_t rebuilds_ = 0;
    // Scratch for the cell binning.
    std::vector<std::uint32_t> cell_of_, cell_start_, cell_atoms_, fill_;
    std::vector<double> binned_[3];       // coordinates in cell order
    std::vector<std::uint32_t> slot_of_;  // binned position of each atom
    // The partners found from the atom being scanned (found_), then kept by
    // side: below_[below_start_[a] .. below_start_[a + 1]) below atom a,
    // likewise above_; the finders grouped by the atom found above them:
    // group_[group_start_[j] .. group_start_[j + 1]).
    std::vector<std::uint32_t> found_, below_, above_, group_;
    std::vector<std::size_t> below_start_, above_start_, group_start_, row_count_, group_count_, next_;
    // Scratch for the screened all-pairs loop.
    std::vector<double> coords_[3], row_r2_;
    std::vector<std::uint32_t> row_hits_;
};

}  // namespace quorvindel::md
