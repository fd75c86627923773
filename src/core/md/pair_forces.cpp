#include "core/md/pair_forces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvindel::md {

using vec3::length_squared;

namespace {

// Per-pair constants, computed once per evaluation.
struct PairTerms : PeriodicBox {
    double rc2, sigma2, eps4, eps24, shift;

    explicit PairTerms(const LjParams& p)
        : PeriodicBox(p.box),
          rc2(p.cutoff * p.cutoff),
          sigma2(p.sigma * p.sigma),
          eps4(4.0 * p.epsilon),
          eps24(24.0 * p.epsilon) {
        // V(r_c) = 4ε·s_c·(s_c − 1), s_c = ((σ/r_c)²)³
        const double t = p.sigma / p.cutoff;
        const double t2 = t * t;
        const double sc = t2 * t2 * t2;
        shift = eps4 * sc * (sc - 1.0);
    }
};

// The pair (i, j), i < j, with separation d = x_j − x_i (imaged): subtracts F
// from fi, adds it to fj and adds the pair energy to e.
inline void apply_pair(const PairTerms& t, const Vec3& d, Vec3& fi, Vec3& fj, double& e) {
    const double r2 = length_squared(d);
    if (r2 >= t.rc2 || r2 < 1e-20) return;
    const double sr2 = t.sigma2 / r2;
    const double s6 = sr2 * sr2 * sr2;
    const double f = (2.0 * s6 * s6 - s6) * (t.eps24 / r2);
    for (int k = 0; k < 3; ++k) {
        const double fk = f * d[k];
        fi[k] -= fk;
        fj[k] += fk;
    }
    e += t.eps4 * s6 * (s6 - 1.0) - t.shift;
}

// r2s[j] for j in (i, n): the squared imaged distance from atom i, computed
// with the operations of PeriodicBox::separation and length_squared, lane by
// lane, so every value is bit-identical to theirs (SSE2 is IEEE double
// arithmetic).
void row_distances(const double* xs, const double* ys, const double* zs, std::size_t i, std::size_t n, double L,
                   double half, bool periodic, double* r2s) {
    const double xi = xs[i], yi = ys[i], zi = zs[i];
    std::size_t j = i + 1;
#if defined(__SSE2__)
    const __m128d vx = _mm_set1_pd(xi), vy = _mm_set1_pd(yi), vz = _mm_set1_pd(zi);
    const __m128d vl = _mm_set1_pd(L), vh = _mm_set1_pd(half);
    auto image = [&](__m128d d) { return periodic ? min_image(d, vl, vh) : d; };
    for (; j + 2 <= n; j += 2) {
        const __m128d dx = image(_mm_sub_pd(_mm_loadu_pd(xs + j), vx));
        const __m128d dy = image(_mm_sub_pd(_mm_loadu_pd(ys + j), vy));
        const __m128d dz = image(_mm_sub_pd(_mm_loadu_pd(zs + j), vz));
        const __m128d r2 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        _mm_storeu_pd(r2s + j, r2);
    }
#endif
    for (; j < n; ++j) {
        double dx = xs[j] - xi, dy = ys[j] - yi, dz = zs[j] - zi;
        if (periodic) {
            dx = min_image(dx, L, half);
            dy = min_image(dy, L, half);
            dz = min_image(dz, L, half);
        }
        r2s[j] = dx * dx + dy * dy + dz * dz;
    }
}

#if defined(__SSE2__)
// apply_pair for a row of partners two at a time: the separations, the
// cut-off test and the pair terms of both lanes come from packed operations
// (one packed division gives σ²/r² of both pairs, another 24ε/r², so a pair
// costs one division instruction), each lane bit-identical to apply_pair,
// and a pair outside the cut-off gives exact zeros. The sums into fi,
// force[j] and e are then made pair by pair in list order, as apply_pair
// makes them; adding a zero leaves a sum that started at +0.0 unchanged,
// since such a sum is never −0.0.
class PairKernel {
public:
    explicit PairKernel(const PairTerms& t)
        : box_(_mm_set1_pd(t.box)),
          half_(_mm_set1_pd(t.half_box)),
          rc2_(_mm_set1_pd(t.rc2)),
          tiny_(_mm_set1_pd(1e-20)),
          sigma2_(_mm_set1_pd(t.sigma2)),
          eps24_(_mm_set1_pd(t.eps24)),
          eps4_(_mm_set1_pd(t.eps4)),
          shift_(_mm_set1_pd(t.shift)) {}

    // The partners js[0 .. count) of the atom at xi, pairs done two at a
    // time; returns how many were done. Image = false skips the minimum
    // image, for a row where it changes no separation within the cut-off.
    template <bool Image>
    std::size_t row(const Vec3& xi, const std::uint32_t* js, std::size_t count, const std::vector<Vec3>& pos, Vec3& fi,
                    std::vector<Vec3>& force, double& e) const {
        auto image = [&](__m128d d) { return Image ? min_image(d, box_, half_) : d; };
        const __m128d x = _mm_set1_pd(xi[0]), y = _mm_set1_pd(xi[1]), z = _mm_set1_pd(xi[2]);
        const __m128d two = _mm_set1_pd(2.0), one = _mm_set1_pd(1.0);
        __m128d fxy = _mm_loadu_pd(fi.data()), fz = _mm_load_sd(&fi[2]), ev = _mm_set_sd(e);
        std::size_t k = 0;
        for (; k + 2 <= count; k += 2) {
            double* f0 = force[js[k]].data();
            double* f1 = force[js[k + 1]].data();
            const double* p0 = pos[js[k]].data();
            const double* p1 = pos[js[k + 1]].data();
            const __m128d a0 = _mm_loadu_pd(p0), a1 = _mm_loadu_pd(p1);
            const __m128d dx = image(_mm_sub_pd(_mm_unpacklo_pd(a0, a1), x));
            const __m128d dy = image(_mm_sub_pd(_mm_unpackhi_pd(a0, a1), y));
            const __m128d dz = image(_mm_sub_pd(_mm_loadh_pd(_mm_load_sd(p0 + 2), p1 + 2), z));
            const __m128d r2 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
            // Kept unless r² >= r_c² or r² < 1e-20 (a NaN distance is kept).
            const __m128d keep = _mm_and_pd(_mm_cmpnge_pd(r2, rc2_), _mm_cmpnlt_pd(r2, tiny_));
            const __m128d sr2 = _mm_div_pd(sigma2_, r2);
            const __m128d s6 = _mm_mul_pd(_mm_mul_pd(sr2, sr2), sr2);
            const __m128d f = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(two, s6), s6), s6), _mm_div_pd(eps24_, r2));
            const __m128d fx = _mm_and_pd(keep, _mm_mul_pd(f, dx));
            const __m128d fy = _mm_and_pd(keep, _mm_mul_pd(f, dy));
            const __m128d fz0 = _mm_and_pd(keep, _mm_mul_pd(f, dz));
            const __m128d en0 =
                _mm_and_pd(keep, _mm_sub_pd(_mm_mul_pd(_mm_mul_pd(eps4_, s6), _mm_sub_pd(s6, one)), shift_));
            const __m128d fxy0 = _mm_unpacklo_pd(fx, fy), fxy1 = _mm_unpackhi_pd(fx, fy);
            const __m128d fz1 = _mm_unpackhi_pd(fz0, fz0), en1 = _mm_unpackhi_pd(en0, en0);
            fxy = _mm_sub_pd(fxy, fxy0);
            fz = _mm_sub_sd(fz, fz0);
            _mm_storeu_pd(f0, _mm_add_pd(_mm_loadu_pd(f0), fxy0));
            _mm_store_sd(f0 + 2, _mm_add_sd(_mm_load_sd(f0 + 2), fz0));
            ev = _mm_add_sd(ev, en0);
            fxy = _mm_sub_pd(fxy, fxy1);
            fz = _mm_sub_sd(fz, fz1);
            _mm_storeu_pd(f1, _mm_add_pd(_mm_loadu_pd(f1), fxy1));
            _mm_store_sd(f1 + 2, _mm_add_sd(_mm_load_sd(f1 + 2), fz1));
            ev = _mm_add_sd(ev, en1);
        }
        _mm_storeu_pd(fi.data(), fxy);
        _mm_store_sd(&fi[2], fz);
        e = _mm_cvtsd_f64(ev);
        return k;
    }

private:
    __m128d box_, half_, rc2_, tiny_, sigma2_, eps24_, eps4_, shift_;
};
#endif

// Appends to out (from `count` on) the atom of every binned position k in
// [begin, end) closer than reach to (x, y, z), in k order, and returns the
// new count. out must have room for end − begin more entries.
std::size_t scan_run(const double* bx, const double* by, const double* bz, const std::uint32_t* atoms,
                     std::size_t begin, std::size_t end, double x, double y, double z, double reach2,
                     std::uint32_t* out, std::size_t count) {
    std::size_t k = begin;
#if defined(__SSE2__)
    const __m128d vx = _mm_set1_pd(x), vy = _mm_set1_pd(y), vz = _mm_set1_pd(z), vr = _mm_set1_pd(reach2);
    for (; k + 2 <= end; k += 2) {
        const __m128d dx = _mm_sub_pd(_mm_loadu_pd(bx + k), vx);
        const __m128d dy = _mm_sub_pd(_mm_loadu_pd(by + k), vy);
        const __m128d dz = _mm_sub_pd(_mm_loadu_pd(bz + k), vz);
        const __m128d r2 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        const int hit = _mm_movemask_pd(_mm_cmplt_pd(r2, vr));
        out[count] = atoms[k];
        count += static_cast<std::size_t>(hit & 1);
        out[count] = atoms[k + 1];
        count += static_cast<std::size_t>(hit >> 1);
    }
#endif
    for (; k < end; ++k) {
        const double dx = bx[k] - x, dy = by[k] - y, dz = bz[k] - z;
        out[count] = atoms[k];
        count += (dx * dx + dy * dy + dz * dz < reach2) ? 1 : 0;
    }
    return count;
}

// Verlet skin as a fraction of the cut-off (0.3 at r_c = 2.5).
constexpr double kSkinFraction = 0.12;

}  // namespace

double lj_all_pairs(const LjParams& p, const std::vector<Vec3>& pos, std::vector<Vec3>& force) {
    const PairTerms t(p);
    const std::size_t n = pos.size();
    force.assign(n, Vec3{0.0, 0.0, 0.0});
    double e = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 fi = force[i];
        for (std::size_t j = i + 1; j < n; ++j) apply_pair(t, t.separation(pos[i], pos[j]), fi, force[j], e);
        force[i] = fi;
    }
    return e;
}

// Whether a Verlet list can serve these positions, and its geometry. The list
// holds every pair closer than reach = r_c + skin at the build; it stays
// complete while no two atoms have moved more than the skin together since
// (list_still_valid). `tol` bounds the
// rounding of a coordinate difference in a box of side L, and the cell side
// and the displacement limit keep several times that margin.
bool LjPairForces::plan(const LjParams& p, const std::vector<Vec3>& pos, Geometry& g) const {
    const std::size_t n = pos.size();
    if (n < std::max<std::size_t>(min_atoms, 2) || n > std::numeric_limits<std::uint32_t>::max() / 2) return false;
    const double L = p.box, rc = p.cutoff;
    if (!(L > 0.0) || !std::isfinite(L) || !(rc > 0.0) || !std::isfinite(rc)) return false;
    const double tol = 16.0 * L * std::numeric_limits<double>::epsilon();
    const double skin = kSkinFraction * rc;
    g.box = L;
    g.reach = rc + skin;
    g.disp_limit = 0.5 * skin - 8.0 * tol;
    if (!(g.disp_limit > 0.25 * skin)) return false;
    const double side = g.reach + 4.0 * tol;
    if (!(side <= L / 2.0) || !(std::floor(L / side) >= 3.0)) return false;
    // More cells than about two per atom only cost memory. Cells of half the
    // reach, searched two cells deep, hold fewer candidates than cells of the
    // reach searched one deep, where there are atoms enough to fill them.
    const double cap = std::max(3.0, std::floor(std::cbrt(2.0 * static_cast<double>(n))));
    const double half_cells = std::floor(2.0 * L / side);
    g.span = half_cells <= cap ? 2 : 1;
    g.cells = static_cast<std::size_t>(g.span == 2 ? half_cells : std::min(std::floor(L / side), cap));
    for (const Vec3& x : pos)
        for (double c : x)
            if (!(c >= 0.0 && c <= L)) return false;  // also NaN and unwrapped coordinates
    return true;
}

// A pair outside the list was at least reach apart at the build; since then
// its separation has shrunk by at most the sum of the two atoms' moves, so
// the list stays complete while the two largest moves add up to at most
// 2·disp_limit. A move is imaged, so an atom that crossed a face of the box
// counts by how far it went, not by the box length.
bool LjPairForces::list_still_valid(const Geometry& g, const std::vector<Vec3>& pos) const {
    if (!valid_ || reference_.size() != pos.size() || g.box != built_.box || g.reach != built_.reach) return false;
    const PeriodicBox t(g.box);
    double first = 0.0, second = 0.0;  // the two largest squared moves
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const double d2 = length_squared(t.separation(reference_[i], pos[i]));
        if (!(d2 <= first)) {
            if (std::isnan(d2)) return false;
            second = first;
            first = d2;
        } else if (d2 > second) {
            second = d2;
        }
    }
    return std::sqrt(first) + std::sqrt(second) <= 2.0 * g.disp_limit;
}

bool LjPairForces::rebuild(const Geometry& g, const std::vector<Vec3>& pos) {
    valid_ = false;
    const std::size_t n = pos.size(), nc = g.cells, ncell = nc * nc * nc;
    const double inv = static_cast<double>(nc) / g.box;
    auto bin = [&](double c) {
        const auto k = static_cast<std::size_t>(c * inv);  // c in [0, L]
        return std::min(k, nc - 1);
    };
    // Atoms binned by cell, ascending within each cell, with a copy of their
    // coordinates in that order.
    cell_of_.resize(n);
    cell_start_.assign(ncell + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& x = pos[i];
        cell_of_[i] = static_cast<std::uint32_t>((bin(x[2]) * nc + bin(x[1])) * nc + bin(x[0]));
        ++cell_start_[cell_of_[i] + 1];
    }
    for (std::size_t c = 0; c < ncell; ++c) cell_start_[c + 1] += cell_start_[c];
    cell_atoms_.resize(n);
    slot_of_.resize(n);
    for (auto& b : binned_) b.resize(n);
    fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t k = fill_[cell_of_[i]]++;
        cell_atoms_[k] = static_cast<std::uint32_t>(i);
        slot_of_[i] = k;
        for (int d = 0; d < 3; ++d) binned_[d][k] = pos[i][d];
    }

    const double reach2 = g.reach * g.reach;
    // A list pays off while it holds a small share of all pairs; atoms
    // crowded into a few cells would make it as long as the all-pairs loop
    // and far larger in memory, so the build gives up past this size.
    const std::size_t budget = n * std::min<std::size_t>(n / 4, 400);

    // Every pair within reach is found once, from the atom of the pair whose
    // cell comes first in a half stencil of cells up to m = span away: the
    // rest of the home cell and the m cells after it along x, then the rows
    // of 2m + 1 cells at (y+1..y+m, z) and at (y−m..y+m, z+1..z+m). Cells are
    // numbered x fastest, so a row is one run of the binned arrays unless it
    // crosses the periodic boundary, where it splits and the far part is
    // shifted by a box length. nc >= 2m + 1, so the cells around a cell are
    // distinct and no pair is found twice. The shifted differences may round
    // differently from the minimum image: the list only needs every pair
    // within reach with room to spare.
    //
    // The atoms are visited in ascending order; the partners an atom a finds
    // are kept apart by side: below[a] (partners i < a) and above[a]
    // (partners j > a), each in the order found.
    const double* bx = binned_[0].data();
    const double* by = binned_[1].data();
    const double* bz = binned_[2].data();
    const std::uint32_t* atoms = cell_atoms_.data();
    const double box = g.box;
    const auto m = static_cast<std::ptrdiff_t>(g.span), snc = static_cast<std::ptrdiff_t>(nc);
    struct Run {
        std::size_t begin, end;
        double sx, sy, sz;
    };
    Run runs[3 * (1 + 2 + 2 * 5)];
    int nruns = 0;
    std::size_t runs_cell = ncell;  // the home cell the runs belong to
    auto wrapped = [&](std::ptrdiff_t k, double& shift) {
        shift = k < 0 ? -box : (k >= snc ? box : 0.0);
        return static_cast<std::size_t>(k < 0 ? k + snc : (k >= snc ? k - snc : k));
    };
    // The cells cx + x_lo .. cx + x_hi of the row (y, z), split where the
    // row crosses the boundary.
    auto add_row = [&](std::ptrdiff_t cx, std::ptrdiff_t y, std::ptrdiff_t z, std::ptrdiff_t x_lo,
                       std::ptrdiff_t x_hi) {
        double sy, sz;
        const std::size_t row = (wrapped(z, sz) * nc + wrapped(y, sy)) * nc;
        auto piece = [&](std::ptrdiff_t lo, std::ptrdiff_t hi) {  // absolute x, lo <= hi, no wrap inside
            double sx;
            const std::size_t first = wrapped(lo, sx), last = first + static_cast<std::size_t>(hi - lo);
            runs[nruns++] = {cell_start_[row + first], cell_start_[row + last + 1], sx, sy, sz};
        };
        const std::ptrdiff_t lo = cx + x_lo, hi = cx + x_hi;
        if (lo < 0) piece(lo, -1);
        piece(std::max<std::ptrdiff_t>(lo, 0), std::min(hi, snc - 1));
        if (hi >= snc) piece(snc, hi);
    };
    below_start_.resize(n + 1);
    above_start_.resize(n + 1);
    below_start_[0] = above_start_[0] = 0;
    row_count_.assign(n, 0);    // becomes the length of each final row
    group_count_.assign(n, 0);  // how often each atom is in an above list
    std::size_t n_below = 0, n_above = 0;
    for (std::size_t a = 0; a < n; ++a) {
        const std::size_t c = cell_of_[a], h = slot_of_[a];
        if (c != runs_cell) {
            runs_cell = c;
            nruns = 0;
            const auto cx = static_cast<std::ptrdiff_t>(c % nc), cy = static_cast<std::ptrdiff_t>((c / nc) % nc),
                       cz = static_cast<std::ptrdiff_t>(c / (nc * nc));
            add_row(cx, cy, cz, 0, m);  // its first run starts in the home cell
            for (std::ptrdiff_t y = 1; y <= m; ++y) add_row(cx, cy + y, cz, -m, m);
            for (std::ptrdiff_t z = 1; z <= m; ++z)
                for (std::ptrdiff_t y = -m; y <= m; ++y) add_row(cx, cy + y, cz + z, -m, m);
        }
        runs[0].begin = h + 1;  // the home cell after a itself
        std::size_t candidates = 0;
        for (int r = 0; r < nruns; ++r) candidates += runs[r].end - runs[r].begin;
        if (found_.size() < candidates) found_.resize(candidates);
        std::size_t hits = 0;
        for (int r = 0; r < nruns; ++r) {
            const Run& run = runs[r];
            hits = scan_run(bx, by, bz, atoms, run.begin, run.end, bx[h] - run.sx, by[h] - run.sy, bz[h] - run.sz,
                            reach2, found_.data(), hits);
        }
        if (below_.size() < n_below + hits) below_.resize(std::max(2 * below_.size(), n_below + hits));
        if (above_.size() < n_above + hits) above_.resize(std::max(2 * above_.size(), n_above + hits));
        const auto self = static_cast<std::uint32_t>(a);
        std::uint32_t* below = below_.data();
        std::uint32_t* above = above_.data();
        for (std::size_t k = 0; k < hits; ++k) {
            const std::uint32_t b = found_[k];
            const std::size_t lower = b < self ? 1 : 0;
            below[n_below] = b;
            above[n_above] = b;
            n_below += lower;
            n_above += lower ^ 1;
        }
        for (std::size_t k = below_start_[a]; k < n_below; ++k) ++row_count_[below[k]];
        for (std::size_t k = above_start_[a]; k < n_above; ++k) ++group_count_[above[k]];
        row_count_[a] += n_above - above_start_[a];
        below_start_[a + 1] = n_below;
        above_start_[a + 1] = n_above;
        if (n_below + n_above > budget) return false;
    }
    const std::size_t count = n_below + n_above;

    // The row of atom i lists every j > i of a pair (i, j) in ascending
    // order: visiting j in ascending order, j is appended to the row of each
    // i in below[j] and of each atom whose above list holds j. The latter
    // are first grouped by j (a counting sort).
    group_start_.resize(n + 1);
    group_start_[0] = 0;
    start_.resize(n + 1);
    start_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        group_start_[i + 1] = group_start_[i] + group_count_[i];
        start_[i + 1] = start_[i] + row_count_[i];
    }
    group_.resize(n_above);
    next_.assign(group_start_.begin(), group_start_.end() - 1);
    {
        std::uint32_t* grp = group_.data();
        std::size_t* next = next_.data();
        const std::uint32_t* above = above_.data();
        for (std::size_t a = 0, k = 0; a < n; ++a)
            for (const std::size_t end = above_start_[a + 1]; k < end; ++k)
                grp[next[above[k]]++] = static_cast<std::uint32_t>(a);
    }
    partners_.resize(count);
    next_.assign(start_.begin(), start_.end() - 1);
    {
        std::uint32_t* part = partners_.data();
        std::size_t* next = next_.data();
        const std::uint32_t* below = below_.data();
        const std::uint32_t* grp = group_.data();
        for (std::size_t j = 0, kb = 0, kg = 0; j < n; ++j) {
            const auto value = static_cast<std::uint32_t>(j);
            for (const std::size_t end = below_start_[j + 1]; kb < end; ++kb) part[next[below[kb]]++] = value;
            for (const std::size_t end = group_start_[j + 1]; kg < end; ++kg) part[next[grp[kg]]++] = value;
        }
    }
    reference_ = pos;
    built_ = g;
    valid_ = true;
    ++rebuilds_;
    return true;
}

// All pairs, each row i screened first: the squared distances to every
// j > i are computed exactly as apply_pair computes them (a loop without
// branches), and only the pairs apply_pair would not skip for the cut-off are
// then applied, in ascending j. NaN distances are kept, as apply_pair keeps them.
double LjPairForces::screened_all_pairs(const LjParams& p, const std::vector<Vec3>& pos, std::vector<Vec3>& force) {
    const PairTerms t(p);
    const std::size_t n = pos.size();
    force.assign(n, Vec3{0.0, 0.0, 0.0});
    for (int k = 0; k < 3; ++k) {
        coords_[k].resize(n);
        for (std::size_t i = 0; i < n; ++i) coords_[k][i] = pos[i][k];
    }
    row_r2_.resize(n);
    row_hits_.resize(n);
    const double* xs = coords_[0].data();
    const double* ys = coords_[1].data();
    const double* zs = coords_[2].data();
    double* r2s = row_r2_.data();
    const double L = t.box, half = t.half_box;
    const bool periodic = t.periodic;
    double e = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        row_distances(xs, ys, zs, i, n, L, half, periodic, r2s);
        std::size_t hits = 0;
        for (std::size_t j = i + 1; j < n; ++j) {
            row_hits_[hits] = static_cast<std::uint32_t>(j);
            hits += r2s[j] >= t.rc2 ? 0 : 1;
        }
        Vec3 fi = force[i];
        for (std::size_t h = 0; h < hits; ++h) {
            const std::size_t j = row_hits_[h];
            apply_pair(t, t.separation(pos[i], pos[j]), fi, force[j], e);
        }
        force[i] = fi;
    }
    return e;
}

double LjPairForces::evaluate(const LjParams& p, const std::vector<Vec3>& pos, std::vector<Vec3>& force) {
    Geometry g;
    used_list_ = plan(p, pos, g) && (list_still_valid(g, pos) || rebuild(g, pos));
    if (!used_list_) {
        valid_ = false;
        if (pos.size() > std::numeric_limits<std::uint32_t>::max()) return lj_all_pairs(p, pos, force);
        return screened_all_pairs(p, pos, force);
    }

    const PairTerms t(p);
    const std::size_t n = pos.size();
    force.assign(n, Vec3{0.0, 0.0, 0.0});
    // Every coordinate lies in [0, L] (plan). For an atom at least r_c from
    // every face, a partner within the cut-off after imaging needs no image
    // (it would have to lie beyond a face), and a partner beyond it stays
    // beyond it without one (imaging never lengthens a component), so its
    // row can skip the minimum image. The margin covers the rounding.
    const double margin = 64.0 * p.box * std::numeric_limits<double>::epsilon();
    const double inner_lo = p.cutoff + margin, inner_hi = p.box - p.cutoff - margin;
    auto interior = [&](const Vec3& x) {
        return x[0] >= inner_lo && x[0] <= inner_hi && x[1] >= inner_lo && x[1] <= inner_hi && x[2] >= inner_lo &&
               x[2] <= inner_hi;
    };
#if defined(__SSE2__)
    const PairKernel kernel(t);
#endif
    double e = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t* js = partners_.data() + start_[i];
        const std::size_t count = start_[i + 1] - start_[i];
        const Vec3 xi = pos[i];
        Vec3 fi = force[i];
        std::size_t k = 0;
#if defined(__SSE2__)
        k = interior(xi) ? kernel.row<false>(xi, js, count, pos, fi, force, e)
                         : kernel.row<true>(xi, js, count, pos, fi, force, e);
#endif
        for (; k < count; ++k) apply_pair(t, t.separation(xi, pos[js[k]]), fi, force[js[k]], e);
        force[i] = fi;
    }
    return e;
}

}  // namespace quorvindel::md
