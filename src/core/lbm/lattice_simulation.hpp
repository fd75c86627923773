// What the D2Q9 and D3Q19 simulations share, over the lattice L (a type with
// kQ, the direction count, and kPairs, each direction with a lower index than
// its opposite, paired with it): the two population buffers, the boundary map
// and its list of wall cells, the step counter, the step sequence and the
// access to a cell's populations.
//
// A step is the simulation's own collision-and-streaming pass (Sim, the
// derived class, provides collide_and_stream(); the pass writes the next
// buffer), full-way bounce-back in the wall cells of the next buffer, then
// the buffers swap roles.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/lbm/cell_fields.hpp"
#include "core/lbm/lbm_boundary.hpp"
#include "core/lbm/population_planes.hpp"

namespace quorvindel::lbm {

template <class Sim, class L>
class LatticeSimulation {
public:
    using Cell = std::array<double, L::kQ>;

    std::uint64_t step_count() const { return step_count_; }
    double omega() const { return omega_; }
    std::size_t cell_count() const { return cells_; }

    void step() {
        if (cells_ != 0) {
            static_cast<Sim*>(this)->collide_and_stream();
            bounce_back();
            planes_.swap();
        }
        ++step_count_;
    }

    void run(std::uint64_t steps) {
        if (cells_ == 0) {
            step_count_ += steps;  // nothing to update; counts wrap like single steps
            return;
        }
        for (std::uint64_t s = 0; s < steps; ++s) step();
    }

    // Populations of cell c (c < cell_count(), cells numbered row by row
    // along x), in direction order. The boundary functions rewrite cells
    // through these.
    Cell cell(std::size_t c) const {
        Cell f{};
        const double* p = planes_.current() + planes_.slot(c);
        for (int i = 0; i < L::kQ; ++i) f[i] = p[i * planes_.stride()];
        return f;
    }
    void set_cell(std::size_t c, const Cell& f) {
        double* p = planes_.current() + planes_.slot(c);
        for (int i = 0; i < L::kQ; ++i) p[i * planes_.stride()] = f[i];
    }

    std::vector<double> density_field() const {
        return fields::density(cells_, [this](std::size_t c) { return cell_density(c); });
    }

protected:
    // `cells` comes from the caller's size check, which refuses sizes that
    // cannot be held before anything is allocated; make_planes() gives the
    // population buffers of a grid with cells (it is not called without).
    // Every cell starts as fluid with zero populations.
    template <class MakePlanes>
    LatticeSimulation(std::size_t cells, MakePlanes make_planes, double omega)
        : cells_(cells), planes_(cells == 0 ? PopulationPlanes() : make_planes()), omega_(omega) {
        boundary_.assign(cells_, static_cast<std::uint8_t>(LbmBoundary::Fluid));
    }

    bool is_wall(std::size_t c) const { return boundary_[c] == static_cast<std::uint8_t>(LbmBoundary::NoSlipWall); }
    LbmBoundary label(std::size_t c) const { return static_cast<LbmBoundary>(boundary_[c]); }
    void relabel(std::size_t c, LbmBoundary b) {
        std::uint8_t& cell = boundary_[c];
        if (cell != static_cast<std::uint8_t>(b)) {
            cell = static_cast<std::uint8_t>(b);
            wall_cells_stale_ = true;
        }
    }

    double cell_density(std::size_t c) const {
        const double* f = planes_.current() + planes_.slot(c);
        const std::size_t n = planes_.stride();
        double rho = f[0];
        for (int i = 1; i < L::kQ; ++i) rho += f[i * n];
        return rho;
    }

    // Every cell's populations, padding included: the padding then holds
    // ordinary numbers for the lanes that compute it. The other buffer is
    // written in full by every step before it is read.
    void fill_equilibrium(const Cell& feq) {
        if (cells_ == 0) return;
        for (int i = 0; i < L::kQ; ++i) std::fill_n(planes_.current() + i * planes_.stride(), planes_.stride(), feq[i]);
    }

    std::size_t cells_;
    // Populations are stored as kQ planes of one double per cell (direction i
    // of cell c at i * planes_.stride() + planes_.slot(c)), so the step works
    // on runs of cells along x. The next buffer receives the post-collision
    // populations streamed to their destination.
    PopulationPlanes planes_;
    std::vector<std::uint8_t> boundary_;
    double omega_;
    std::uint64_t step_count_ = 0;

private:
    // Full-way bounce-back: what just arrived in a wall cell leaves again in
    // the opposite direction after the wall's next (copying) collision.
    void bounce_back() {
        if (wall_cells_stale_) {
            wall_cells_.clear();
            for (std::size_t c = 0; c < cells_; ++c)
                if (is_wall(c)) wall_cells_.push_back(planes_.slot(c));
            wall_cells_stale_ = false;
        }
        double* f = planes_.next();
        const std::size_t n = planes_.stride();
        for (std::size_t c : wall_cells_) {
#pragma GCC unroll 9
            for (const auto& p : L::kPairs) std::swap(f[p[0] * n + c], f[p[1] * n + c]);
        }
    }

    std::vector<std::size_t> wall_cells_;  // plane slots, ascending; rebuilt when walls change
    bool wall_cells_stale_ = false;
};

}  // namespace quorvindel::lbm
