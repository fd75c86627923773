// A scalar field sampled on a regular grid, and the marching-cubes extractor
// of its level sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

// Triangle soup of an extraction. Every vertex carries the normal (0, 0, 1);
// since that is constant it is not stored.
struct MarchingCubesResult {
    std::vector<Vec3> positions;
    std::vector<std::array<std::uint64_t, 3>> triangles;
};

struct MarchingCubes {
    // Value at grid point (i, j, k) is samples[i + (nx + 1) * (j + (ny + 1) * k)].
    std::vector<double> samples;
    std::uint64_t nx = 0, ny = 0, nz = 0;
    std::array<double, 6> bounds{};  // xmin, xmax, ymin, ymax, zmin, zmax

    // Number of grid points, (nx + 1)(ny + 1)(nz + 1); throws when it cannot
    // be held (ValueError) or allocated (MemoryError).
    static std::size_t sample_count(std::uint64_t nx, std::uint64_t ny, std::uint64_t nz);

    // Grid point spacing along each axis: (max - min) / cells.
    std::array<double, 3> spacing() const;

    // Position of grid point (i, j, k): (xmin + i dx, ymin + j dy, zmin + k dz).
    static Vec3 grid_point(const std::array<double, 6>& bounds, const std::array<double, 3>& d, std::uint64_t i,
                           std::uint64_t j, std::uint64_t k) {
        return {bounds[0] + static_cast<double>(i) * d[0], bounds[2] + static_cast<double>(j) * d[1],
                bounds[4] + static_cast<double>(k) * d[2]};
    }

    // Samples f at every grid point, x fastest, then y, then z.
    template <class F>
    static MarchingCubes from_function(std::uint64_t nx, std::uint64_t ny, std::uint64_t nz,
                                       const std::array<double, 6>& bounds, F&& f) {
        MarchingCubes mc;
        mc.nx = nx;
        mc.ny = ny;
        mc.nz = nz;
        mc.bounds = bounds;
        mc.samples.reserve(sample_count(nx, ny, nz));
        const std::array<double, 3> d = mc.spacing();
        for (std::uint64_t k = 0; k <= nz; ++k)
            for (std::uint64_t j = 0; j <= ny; ++j)
                for (std::uint64_t i = 0; i <= nx; ++i) mc.samples.push_back(f(grid_point(bounds, d, i, j, k)));
        return mc;
    }

    // Triangles of the level set {f = level}, cube by cube (z outermost, x
    // innermost) with the classic 256-case triangle table. A corner counts as
    // inside when level > value. Vertices are shared only within a cube.
    MarchingCubesResult extract(double level) const;
};

}  // namespace quorvindel::geometry
