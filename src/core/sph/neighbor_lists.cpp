#include "core/sph/neighbor_lists.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvindel::sph {

namespace {

// Below this count the all-pairs loops are as fast as building a grid.
constexpr std::size_t kMinParticles = 48;
// Cells per axis beyond which the cloud is too spread out to grid densely.
constexpr double kMaxCellsPerAxis = 1 << 20;
// Pair storage beyond which the lists cost more memory than they save time.
constexpr std::size_t kMaxPairs = std::size_t{1} << 26;

}  // namespace

void NeighborLists::build(const std::vector<Vec3>& positions, double radius2, bool inclusive) {
    built_ = try_build(positions, radius2, inclusive);
    if (!built_) {
        start_.clear();
        indices_.clear();
        pair_i_ = {};
        pair_j_ = {};
    }
}

bool NeighborLists::try_build(const std::vector<Vec3>& positions, double radius2, bool inclusive) {
    const std::size_t n = positions.size();
    if (n < kMinParticles || n >= std::numeric_limits<std::uint32_t>::max()) return false;
    if (!(radius2 > 0.0) || !std::isfinite(radius2)) return false;

    Vec3 lo{}, hi{};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::numeric_limits<double>::infinity();
        hi[a] = -std::numeric_limits<double>::infinity();
    }
    for (const Vec3& p : positions) {
        for (int a = 0; a < 3; ++a) {
            if (!std::isfinite(p[a])) return false;
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    // Cells a little wider than the radius: any pair that passes the test in
    // floating point lies in the same or adjacent cells, whatever the
    // rounding of the cell coordinates (relative error far below the margin
    // while coordinates stay below 2^20 cells).
    const double cell = std::sqrt(radius2) * (1.0 + 1e-3);
    const double inv = 1.0 / cell;
    if (!std::isfinite(inv) || !(inv > 0.0)) return false;
    std::size_t dims[3];
    for (int a = 0; a < 3; ++a) {
        const double span = (hi[a] - lo[a]) * inv;
        if (!(span < kMaxCellsPerAxis)) return false;
        dims[a] = static_cast<std::size_t>(span) + 1;
    }
    const std::size_t cells = dims[0] * dims[1] * dims[2];  // below 2^60
    if (cells > 8 * n + 4096) return false;                // too sparse for a dense grid

    // Counting sort of the particles by cell, stable, so every cell lists its
    // particles in ascending index order.
    cell_of_.resize(n);
    cell_start_.assign(cells + 1, 0);
    auto coord = [&](double v, int a) {
        const auto c = static_cast<std::size_t>((v - lo[a]) * inv);
        return c < dims[a] ? c : dims[a] - 1;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& p = positions[i];
        const std::size_t c = coord(p[0], 0) + dims[0] * (coord(p[1], 1) + dims[1] * coord(p[2], 2));
        cell_of_[i] = static_cast<std::uint32_t>(c);
        ++cell_start_[c + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
    sorted_.resize(n);
    {
        std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i) sorted_[fill[cell_of_[i]]++] = static_cast<std::uint32_t>(i);
    }

    // Pairs i < j in lexicographic order: i ascending outside, each i's
    // partners sorted after its scan.
    auto passes = [&](double r2) { return inclusive ? r2 <= radius2 : r2 < radius2; };
    pair_i_.clear();
    pair_j_.clear();
    const std::size_t sx = 1, sy = dims[0], sz = dims[0] * dims[1];
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& pi = positions[i];
        const std::size_t c = cell_of_[i];
        const std::size_t cx = c % dims[0], cy = (c / dims[0]) % dims[1], cz = c / sz;
        const std::size_t first = pair_j_.size();
        for (std::size_t z = cz == 0 ? 0 : cz - 1; z <= cz + 1 && z < dims[2]; ++z) {
            for (std::size_t y = cy == 0 ? 0 : cy - 1; y <= cy + 1 && y < dims[1]; ++y) {
                const std::size_t x0 = cx == 0 ? 0 : cx - 1;
                const std::size_t x1 = cx + 1 < dims[0] ? cx + 1 : cx;
                // Cells x0..x1 of one row are contiguous in the sorted array.
                const std::size_t row = y * sy + z * sz;
                const std::uint32_t b = cell_start_[row + x0 * sx];
                const std::uint32_t e = cell_start_[row + x1 * sx + 1];
                for (std::uint32_t k = b; k < e; ++k) {
                    const std::uint32_t j = sorted_[k];
                    if (j <= i) continue;
                    if (passes(distance_squared(pi, positions[j]))) pair_j_.push_back(j);
                }
            }
        }
        std::sort(pair_j_.begin() + static_cast<std::ptrdiff_t>(first), pair_j_.end());
        pair_i_.resize(pair_j_.size(), static_cast<std::uint32_t>(i));
        if (pair_j_.size() > kMaxPairs) return false;
    }

    // Lists: partners below i (ascending, from the pairs in order), i itself
    // when it passes its own test, partners above i (ascending).
    const std::size_t pairs = pair_j_.size();
    lower_count_.assign(n, 0);
    std::vector<std::uint32_t> upper_count(n, 0);
    for (std::size_t k = 0; k < pairs; ++k) {
        ++lower_count_[pair_j_[k]];
        ++upper_count[pair_i_[k]];
    }
    const bool self = passes(0.0);
    start_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        start_[i + 1] = start_[i] + lower_count_[i] + (self ? 1 : 0) + upper_count[i];
    indices_.resize(start_[n]);
    std::vector<std::size_t> lower_at(start_.begin(), start_.end() - 1);
    std::vector<std::size_t> upper_at(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = start_[i] + lower_count_[i];
        if (self) indices_[at++] = static_cast<std::uint32_t>(i);
        upper_at[i] = at;
    }
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::uint32_t i = pair_i_[k], j = pair_j_[k];
        indices_[lower_at[j]++] = i;
        indices_[upper_at[i]++] = j;
    }
    return true;
}

}  // namespace quorvindel::sph
