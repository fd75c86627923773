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

namespace quorvindel::md {

// Minimum image in a cubic box of side L: a component beyond ±L/2 is moved by
// one box length (one equal to ±L/2 stays). A box size that is not positive
// (or NaN) means no periodic images.
struct PeriodicBox {
    double box, half_box;
    bool periodic;

    explicit PeriodicBox(double L) : box(L), half_box(L / 2.0), periodic(L > 0.0) {}

    double image(double d) const {
        if (!periodic) return d;
        if (d > half_box) return d - box;
        if (d < -half_box) return d + box;
        return d;
    }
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
    std::vector<std::uint32_t> cell_of_, cell_start_, cell_atoms_;
    std::vector<Vec3> binned_;  // positions in cell order
    // Scratch for the screened all-pairs loop.
    std::vector<double> coords_[3], row_r2_;
    std::vector<std::uint32_t> row_hits_;
};

}  // namespace quorvindel::md
