// Three-dimensional D3Q19 BGK lattice Boltzmann simulation on a periodic
// nx x ny x nz grid with full-way bounce-back walls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/lbm/d3q19.hpp"
#include "core/lbm/lattice_simulation.hpp"
#include "core/lbm/lbm3d_config.hpp"
#include "core/lbm/lbm_boundary.hpp"

namespace quorvindel::lbm {

// step() (and run()): collision and push streaming (periodic on all faces)
// in one pass, then bounce-back; cell(c) and set_cell(c, f) take
// c = x + nx * (y + ny * z).
class Lbm3dSimulation : public LatticeSimulation<Lbm3dSimulation, d3q19::Lattice> {
public:
    // Throws std::length_error (size overflow) or std::bad_alloc (too large).
    explicit Lbm3dSimulation(const Lbm3dConfig& config);

    std::uint64_t nx() const { return nx_; }
    std::uint64_t ny() const { return ny_; }
    std::uint64_t nz() const { return nz_; }

    std::optional<LbmBoundary> get_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z) const;
    void set_boundary(std::uint64_t x, std::uint64_t y, std::uint64_t z, LbmBoundary b);

    // density_field() comes with the lattice.
    double density_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) const;
    std::array<double, 3> velocity_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) const;

private:
    friend class LatticeSimulation<Lbm3dSimulation, d3q19::Lattice>;

    bool in_grid(std::uint64_t x, std::uint64_t y, std::uint64_t z) const { return x < nx_ && y < ny_ && z < nz_; }
    std::size_t index(std::uint64_t x, std::uint64_t y, std::uint64_t z) const {
        return static_cast<std::size_t>(x + nx_ * (y + ny_ * z));
    }
    void collide_and_stream();  // lbm3d_step.cpp

    std::uint64_t nx_;
    std::uint64_t ny_;
    std::uint64_t nz_;
    std::array<double, 3> body_force_;
};

}  // namespace quorvindel::lbm
