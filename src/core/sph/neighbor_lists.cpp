#include "core/sph/neighbor_lists.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/cpu_dispatch.hpp"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define QV_SPH_AVX512 1
#else
#define QV_SPH_AVX512 0
#endif

namespace quorvindel::sph {

namespace {

// Below this count the all-pairs loops are as fast as building a grid.
constexpr std::size_t kMinParticles = 48;
// Cells per axis beyond which the cell coordinates could lose the precision
// the margin below relies on.
constexpr double kMaxCellsPerAxis = 1 << 20;
// List entries beyond which the lists would cost more memory than they save
// time: the cloud is so crowded that a large share of all pairs are
// neighbours, and the all-pairs loops cost about as much.
constexpr std::size_t kMinEntryBudget = std::size_t{1} << 25;
constexpr std::size_t kEntriesPerParticle = 256;
// Cells are 1/kReach of the radius wide (plus a margin), so the neighbours of
// a particle lie within kReach cells of its own along each axis.
constexpr std::size_t kReach = 1;
// Cell key of a particle that is not on the grid.
constexpr std::uint64_t kNoCell = ~std::uint64_t{0};

// Runs of cell-ordered slots [b, e) scanned against point p: the particle
// index of every slot that passes the radius test is written at out, which
// has room for all the slots plus kSlack entries; returns the new end.
struct Run {
    const double* xs;
    const double* ys;
    const double* zs;
    const std::uint32_t* sorted;
    double px, py, pz, radius2;
    bool inclusive;
    bool above;  // keep only particles above `self`
    std::uint32_t self;
};
constexpr std::size_t kSlack = 16;

std::uint32_t* scan_scalar(const Run& r, const std::uint32_t (*runs)[2], int nruns, std::uint32_t* out) {
    for (int q = 0; q < nruns; ++q) {
        for (std::uint32_t k = runs[q][0]; k < runs[q][1]; ++k) {
            const double dx = r.px - r.xs[k];
            const double dy = r.py - r.ys[k];
            const double dz = r.pz - r.zs[k];
            const double r2 = dx * dx + dy * dy + dz * dz;
            // Branch-free append: the entry is written and kept only if it passes.
            const std::uint32_t j = r.sorted[k];
            *out = j;
            const bool pass = r.inclusive ? r2 <= r.radius2 : r2 < r.radius2;
            out += pass && (!r.above || j > r.self) ? 1 : 0;
        }
    }
    return out;
}

#if QV_SPH_AVX512
// Eight slots at a time, with the same subtractions, products and sums per
// lane as the scalar test.
[[gnu::target("avx512f")]] std::uint32_t* scan_avx512(const Run& r, const std::uint32_t (*runs)[2], int nruns,
                                                      std::uint32_t* out) {
    const __m512d px = _mm512_set1_pd(r.px);
    const __m512d py = _mm512_set1_pd(r.py);
    const __m512d pz = _mm512_set1_pd(r.pz);
    const __m512d limit = _mm512_set1_pd(r.radius2);
    const __m512i self = _mm512_set1_epi32(static_cast<int>(r.self));
    for (int q = 0; q < nruns; ++q) {
        for (std::uint32_t k = runs[q][0], e = runs[q][1]; k < e; k += 8) {
            const std::uint32_t left = e - k;
            const __mmask8 live = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1u);
            const __m512d dx = _mm512_sub_pd(px, _mm512_maskz_loadu_pd(live, r.xs + k));
            const __m512d dy = _mm512_sub_pd(py, _mm512_maskz_loadu_pd(live, r.ys + k));
            const __m512d dz = _mm512_sub_pd(pz, _mm512_maskz_loadu_pd(live, r.zs + k));
            const __m512d r2 =
                _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy)), _mm512_mul_pd(dz, dz));
            __mmask8 pass = r.inclusive ? _mm512_mask_cmp_pd_mask(live, r2, limit, _CMP_LE_OQ)
                                        : _mm512_mask_cmp_pd_mask(live, r2, limit, _CMP_LT_OQ);
            const __m512i idx = _mm512_maskz_loadu_epi32(__mmask16(live), r.sorted + k);
            if (r.above) pass &= static_cast<__mmask8>(_mm512_cmpgt_epu32_mask(idx, self));
            _mm512_storeu_si512(out, _mm512_maskz_compress_epi32(__mmask16(pass), idx));
            out += __builtin_popcount(static_cast<unsigned>(pass));
        }
    }
    return out;
}
#endif

using ScanFn = std::uint32_t* (*)(const Run&, const std::uint32_t (*)[2], int, std::uint32_t*);

ScanFn pick_scan() {
#if QV_SPH_AVX512
    return cpu::pick<ScanFn>(scan_scalar, nullptr, scan_avx512);
#else
    return scan_scalar;
#endif
}

}  // namespace

void NeighborLists::build(const std::vector<Vec3>& positions, double radius2, bool inclusive, Partners which) {
    built_ = try_build(positions, radius2, inclusive, which);
    if (!built_) {
        start_ = {};
        indices_ = {};
    }
}

bool NeighborLists::try_build(const std::vector<Vec3>& positions, double radius2, bool inclusive, Partners which) {
    const std::size_t n = positions.size();
    if (n < kMinParticles || n >= std::numeric_limits<std::uint32_t>::max()) return false;
    if (!(radius2 > 0.0) || !std::isfinite(radius2)) return false;

    Vec3 lo{}, hi{};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::numeric_limits<double>::infinity();
        hi[a] = -std::numeric_limits<double>::infinity();
    }
    // A particle with a non-finite coordinate passes no test, not even with
    // itself (its squared distances are NaN or infinite): it stays off the
    // grid and its list is empty.
    auto placed = [](const Vec3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); };
    std::size_t m = 0;
    for (const Vec3& p : positions) {
        if (!placed(p)) continue;
        ++m;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    if (m == 0) return false;
    // Any pair that passes the test in floating point lies within kReach
    // cells along each axis, whatever the rounding of the cell coordinates:
    // their relative error stays far below the margin while coordinates stay
    // below 2^20 cells.
    const double cell = std::sqrt(radius2) * (1.0 + 1e-3) / static_cast<double>(kReach);
    const double inv = 1.0 / cell;
    if (!std::isfinite(inv) || !(inv > 0.0)) return false;
    std::size_t dims[3];
    for (int a = 0; a < 3; ++a) {
        const double span = (hi[a] - lo[a]) * inv;
        if (!(span < kMaxCellsPerAxis)) return false;
        dims[a] = static_cast<std::size_t>(span) + 1;
    }
    const std::size_t gx = dims[0], gy = dims[1], gz = dims[2];
    const std::size_t cells = gx * gy * gz;  // below 2^60
    // A compact cloud is sorted into a dense table of cells; a sparse one
    // (most cells empty) is sorted by cell key, and runs are found by binary
    // search.
    const bool dense = cells <= 8 * m + 4096;

    // Particles sorted by cell, ties in index order, with their coordinates
    // copied in that order so a run of neighbouring cells is one run of
    // memory.
    cell_of_.resize(n);
    auto coord = [&](double v, int a) {
        const auto c = static_cast<std::size_t>((v - lo[a]) * inv);
        return c < dims[a] ? c : dims[a] - 1;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& p = positions[i];
        cell_of_[i] = placed(p) ? coord(p[0], 0) + gx * (coord(p[1], 1) + gy * coord(p[2], 2)) : kNoCell;
    }
    sorted_.resize(m);
    if (dense) {
        cell_start_.assign(cells + 1, 0);
        for (std::size_t i = 0; i < n; ++i)
            if (cell_of_[i] != kNoCell) ++cell_start_[cell_of_[i] + 1];
        for (std::size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
        std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            if (cell_of_[i] != kNoCell) sorted_[fill[cell_of_[i]]++] = static_cast<std::uint32_t>(i);
    } else {
        cell_start_ = {};
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (cell_of_[i] != kNoCell) sorted_[k++] = static_cast<std::uint32_t>(i);
        std::sort(sorted_.begin(), sorted_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return cell_of_[a] != cell_of_[b] ? cell_of_[a] < cell_of_[b] : a < b;
        });
        sorted_key_.resize(m);
        for (std::size_t j = 0; j < m; ++j) sorted_key_[j] = cell_of_[sorted_[j]];
    }
    sx_.resize(m);
    sy_.resize(m);
    sz_.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const Vec3& p = positions[sorted_[k]];
        sx_[k] = p[0];
        sy_[k] = p[1];
        sz_[k] = p[2];
    }
    // Sorted slots [begin, end) of the cells first .. last (one row).
    auto slots = [&](std::size_t first, std::size_t last, std::uint32_t (&run)[2]) {
        if (dense) {
            run[0] = cell_start_[first];
            run[1] = cell_start_[last + 1];
        } else {
            const auto b = std::lower_bound(sorted_key_.begin(), sorted_key_.end(), first);
            const auto e = std::upper_bound(b, sorted_key_.end(), last);
            run[0] = static_cast<std::uint32_t>(b - sorted_key_.begin());
            run[1] = static_cast<std::uint32_t>(e - sorted_key_.begin());
        }
    };

    // The runs of sorted slots around cell c: for each of the (2 kReach + 1)^2
    // rows (y, z) near it, the cells x - kReach .. x + kReach, contiguous.
    constexpr std::size_t kRows = (2 * kReach + 1) * (2 * kReach + 1);
    auto runs_of = [&](std::size_t c, std::uint32_t (&runs)[kRows][2]) {
        const std::size_t x = c % gx, y = (c / gx) % gy, z = c / (gx * gy);
        const std::size_t x0 = x >= kReach ? x - kReach : 0, x1 = std::min(x + kReach, gx - 1);
        const std::size_t y0 = y >= kReach ? y - kReach : 0, y1 = std::min(y + kReach, gy - 1);
        const std::size_t z0 = z >= kReach ? z - kReach : 0, z1 = std::min(z + kReach, gz - 1);
        int r = 0;
        for (std::size_t zz = z0; zz <= z1; ++zz)
            for (std::size_t yy = y0; yy <= y1; ++yy) {
                const std::size_t row = gx * (yy + gy * zz);
                slots(row + x0, row + x1, runs[r]);
                ++r;
            }
        for (; r < static_cast<int>(kRows); ++r) runs[r][0] = runs[r][1] = 0;
    };

    // Particle a's list: the slots of the runs around its cell that pass.
    static const ScanFn scan = pick_scan();
    const std::size_t budget = std::max(kMinEntryBudget, kEntriesPerParticle * n);
    start_.resize(n + 1);
    std::size_t used = 0;
    Run run;
    run.xs = sx_.data();
    run.ys = sy_.data();
    run.zs = sz_.data();
    run.sorted = sorted_.data();
    run.radius2 = radius2;
    run.inclusive = inclusive;
    run.above = which == Partners::Above;
    std::uint32_t runs[kRows][2];
    std::size_t last_cell = kNoCell;
    std::size_t room = 0;  // candidates of a's runs
    for (std::size_t a = 0; a < n; ++a) {
        start_[a] = used;
        const std::size_t c = cell_of_[a];
        if (c == kNoCell) continue;
        if (c != last_cell) {
            runs_of(c, runs);
            last_cell = c;
            room = 0;
            for (const auto& r : runs) room += r[1] - r[0];
        }
        if (indices_.size() < used + room + kSlack) {
            if (used + room > budget) return false;
            indices_.resize(std::max(2 * indices_.size(), used + room + kSlack));
        }
        run.px = positions[a][0];
        run.py = positions[a][1];
        run.pz = positions[a][2];
        run.self = static_cast<std::uint32_t>(a);
        std::uint32_t* first = indices_.data() + used;
        std::uint32_t* out = scan(run, runs, static_cast<int>(kRows), first);
        if (run.above) {
            // Insertion sort: the lists are short and come in runs of cells.
            for (std::uint32_t* p = first + 1; p < out; ++p) {
                const std::uint32_t v = *p;
                std::uint32_t* q = p;
                for (; q > first && q[-1] > v; --q) *q = q[-1];
                *q = v;
            }
        }
        used = static_cast<std::size_t>(out - indices_.data());
    }
    start_[n] = used;
    return true;
}

}  // namespace quorvindel::sph
