#include "core/md/pair_forces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvindel::md {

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

inline double norm2(const Vec3& d) { return d[0] * d[0] + d[1] * d[1] + d[2] * d[2]; }

// The pair (i, j), i < j, with separation d = x_j − x_i (imaged): subtracts F
// from fi, adds it to fj and adds the pair energy to e.
inline void apply_pair(const PairTerms& t, const Vec3& d, Vec3& fi, Vec3& fj, double& e) {
    const double r2 = norm2(d);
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
// with the operations of PeriodicBox::separation and norm2, lane by lane, so
// every value is bit-identical to theirs (SSE2 is IEEE double arithmetic).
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
// apply_pair for the partners js[0 .. count) of atom i, two at a time: the
// separations, the cut-off test and the pair terms of both lanes come from
// packed operations (one packed division gives σ²/r² of both pairs, another
// 24ε/r², so a pair costs one division instruction), each lane bit-identical
// to apply_pair, and a pair outside the cut-off gives exact zeros. The sums
// into fi, force[j] and e are then made pair by pair in list order, as
// apply_pair makes them; adding a zero leaves a sum that started at +0.0
// unchanged, since such a sum is never −0.0. Returns the partners done.
std::size_t pair_rows_sse2(const PairTerms& t, const std::vector<Vec3>& pos, std::size_t i, const std::uint32_t* js,
                           std::size_t count, Vec3& fi, std::vector<Vec3>& force, double& e) {
    const __m128d vl = _mm_set1_pd(t.box), vh = _mm_set1_pd(t.half_box);
    const __m128d rc2 = _mm_set1_pd(t.rc2), tiny = _mm_set1_pd(1e-20);
    const __m128d sigma2 = _mm_set1_pd(t.sigma2), eps24 = _mm_set1_pd(t.eps24), eps4 = _mm_set1_pd(t.eps4);
    const __m128d shift = _mm_set1_pd(t.shift), two = _mm_set1_pd(2.0), one = _mm_set1_pd(1.0);
    const bool periodic = t.periodic;
    auto image = [&](__m128d d) { return periodic ? min_image(d, vl, vh) : d; };
    const __m128d xi = _mm_set1_pd(pos[i][0]), yi = _mm_set1_pd(pos[i][1]), zi = _mm_set1_pd(pos[i][2]);
    __m128d fxy = _mm_loadu_pd(fi.data());
    double fz = fi[2];
    std::size_t k = 0;
    for (; k + 2 <= count; k += 2) {
        double* f0 = force[js[k]].data();
        double* f1 = force[js[k + 1]].data();
        const double* p0 = pos[js[k]].data();
        const double* p1 = pos[js[k + 1]].data();
        const __m128d a0 = _mm_loadu_pd(p0), a1 = _mm_loadu_pd(p1);
        const __m128d dx = image(_mm_sub_pd(_mm_unpacklo_pd(a0, a1), xi));
        const __m128d dy = image(_mm_sub_pd(_mm_unpackhi_pd(a0, a1), yi));
        const __m128d dz = image(_mm_sub_pd(_mm_loadh_pd(_mm_load_sd(p0 + 2), p1 + 2), zi));
        const __m128d r2 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        // Kept unless r² >= r_c² or r² < 1e-20 (a NaN distance is kept).
        const __m128d keep = _mm_and_pd(_mm_cmpnge_pd(r2, rc2), _mm_cmpnlt_pd(r2, tiny));
        const __m128d sr2 = _mm_div_pd(sigma2, r2);
        const __m128d s6 = _mm_mul_pd(_mm_mul_pd(sr2, sr2), sr2);
        const __m128d f = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_mul_pd(two, s6), s6), s6), _mm_div_pd(eps24, r2));
        const __m128d fx = _mm_and_pd(keep, _mm_mul_pd(f, dx));
        const __m128d fy = _mm_and_pd(keep, _mm_mul_pd(f, dy));
        const __m128d fzz = _mm_and_pd(keep, _mm_mul_pd(f, dz));
        const __m128d en = _mm_and_pd(keep, _mm_sub_pd(_mm_mul_pd(_mm_mul_pd(eps4, s6), _mm_sub_pd(s6, one)), shift));
        alignas(16) double z[2], u[2];
        _mm_store_pd(z, fzz);
        _mm_store_pd(u, en);
        const __m128d fxy0 = _mm_unpacklo_pd(fx, fy), fxy1 = _mm_unpackhi_pd(fx, fy);
        fxy = _mm_sub_pd(fxy, fxy0);
        fz -= z[0];
        _mm_storeu_pd(f0, _mm_add_pd(_mm_loadu_pd(f0), fxy0));
        f0[2] += z[0];
        e += u[0];
        fxy = _mm_sub_pd(fxy, fxy1);
        fz -= z[1];
        _mm_storeu_pd(f1, _mm_add_pd(_mm_loadu_pd(f1), fxy1));
        f1[2] += z[1];
        e += u[1];
    }
    _mm_storeu_pd(fi.data(), fxy);
    fi[2] = fz;
    return k;
}
#endif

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
// complete while no atom has moved more than skin/2 since. `tol` bounds the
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
    // More cells than about two per atom only cost memory.
    const double cap = std::max(3.0, std::floor(std::cbrt(2.0 * static_cast<double>(n))));
    g.cells = static_cast<std::size_t>(std::min(std::floor(L / side), cap));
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
    if (!valid_ || reference_.size() != pos.size() || g.box != built_.box || g.reach != built_.reach)
        return false;
    const PeriodicBox t(g.box);
    double first = 0.0, second = 0.0;  // the two largest squared moves
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const double d2 = norm2(t.separation(reference_[i], pos[i]));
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
    for (auto& b : binned_) b.resize(n);
    fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t k = fill_[cell_of_[i]]++;
        cell_atoms_[k] = static_cast<std::uint32_t>(i);
        for (int d = 0; d < 3; ++d) binned_[d][k] = pos[i][d];
    }

    // Neighbour cell along one axis and the shift that brings its atoms next
    // to the home cell across the periodic boundary. The list only needs to
    // hold every pair within reach with room to spare, so this shifted
    // difference may round differently from the minimum image.
    const auto snc = static_cast<std::ptrdiff_t>(nc);
    auto neighbour = [&](std::size_t c, std::ptrdiff_t o, double& shift) {
        std::ptrdiff_t k = static_cast<std::ptrdiff_t>(c) + o;
        shift = 0.0;
        if (k < 0) {
            k += snc;
            shift = -g.box;
        } else if (k >= snc) {
            k -= snc;
            shift = g.box;
        }
        return static_cast<std::size_t>(k);
    };
    const double reach2 = g.reach * g.reach;
    // A list pays off while it holds a small share of all pairs; atoms
    // crowded into a few cells would make it as long as the all-pairs loop
    // and far larger in memory, so the build gives up past this size.
    const std::size_t budget = n * std::min<std::size_t>(n / 4, 400);

    // First the partners below each atom j, found cell by cell: a home cell
    // and its 27 neighbours (distinct, as nc >= 3) serve all its atoms, and
    // the atoms of a cell are ascending, so the partners below j in a
    // neighbour cell are a prefix of it.
    const double* bx = binned_[0].data();
    const double* by = binned_[1].data();
    const double* bz = binned_[2].data();
    const std::uint32_t* atoms = cell_atoms_.data();
    lower_begin_.resize(n);
    lower_end_.resize(n);
    std::size_t count = 0;
    for (std::size_t c = 0; c < ncell; ++c) {
        if (cell_start_[c] == cell_start_[c + 1]) continue;
        const std::size_t cx = c % nc, cy = (c / nc) % nc, cz = c / (nc * nc);
        struct Run {
            std::uint32_t begin, end;
            double sx, sy, sz;
        } runs[27];
        std::size_t candidates = 0;
        int r = 0;
        for (std::ptrdiff_t oz = -1; oz <= 1; ++oz) {
            double sz;
            const std::size_t nz = neighbour(cz, oz, sz);
            for (std::ptrdiff_t oy = -1; oy <= 1; ++oy) {
                double sy;
                const std::size_t ny = neighbour(cy, oy, sy);
                for (std::ptrdiff_t ox = -1; ox <= 1; ++ox) {
                    double sx;
                    const std::size_t nb = (nz * nc + ny) * nc + neighbour(cx, ox, sx);
                    runs[r++] = {cell_start_[nb], cell_start_[nb + 1], sx, sy, sz};
                    candidates += cell_start_[nb + 1] - cell_start_[nb];
                }
            }
        }
        for (std::size_t h = cell_start_[c]; h < cell_start_[c + 1]; ++h) {
            const std::uint32_t j = atoms[h];
            if (lower_.size() < count + candidates) lower_.resize(std::max(2 * lower_.size(), count + candidates));
            std::uint32_t* out = lower_.data();
            lower_begin_[j] = count;
            for (const Run& run : runs) {
                const double xj = bx[h] - run.sx, yj = by[h] - run.sy, zj = bz[h] - run.sz;
                for (std::size_t k = run.begin; k < run.end && atoms[k] < j; ++k) {
                    const double dx = bx[k] - xj, dy = by[k] - yj, dz = bz[k] - zj;
                    out[count] = atoms[k];
                    count += (dx * dx + dy * dy + dz * dz < reach2) ? 1 : 0;
                }
            }
            lower_end_[j] = count;
        }
        if (count > budget) return false;
    }

    // Then the transpose: visiting j in ascending order and appending j to
    // the row of each partner i below it leaves every row ascending.
    start_.assign(n + 1, 0);
    const std::uint32_t* low = lower_.data();
    for (std::size_t k = 0; k < count; ++k) ++start_[low[k] + 1];
    for (std::size_t i = 0; i < n; ++i) start_[i + 1] += start_[i];
    partners_.resize(count);
    next_.assign(start_.begin(), start_.end() - 1);
    std::uint32_t* part = partners_.data();
    std::size_t* next = next_.data();
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = lower_begin_[j]; k < lower_end_[j]; ++k) part[next[low[k]]++] = static_cast<std::uint32_t>(j);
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
    double e = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t* js = partners_.data() + start_[i];
        const std::size_t count = start_[i + 1] - start_[i];
        std::size_t k = 0;
        Vec3 fi = force[i];
#if defined(__SSE2__)
        k = pair_rows_sse2(t, pos, i, js, count, fi, force, e);
#endif
        const Vec3 xi = pos[i];
        for (; k < count; ++k) apply_pair(t, t.separation(xi, pos[js[k]]), fi, force[js[k]], e);
        force[i] = fi;
    }
    return e;
}

}  // namespace quorvindel::md
