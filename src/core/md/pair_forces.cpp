#include "core/md/pair_forces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Minimum image of one component, as PeriodicBox::image without branches.
inline double image_select(double d, double L, double half) {
    return d > half ? d - L : (d < -half ? d + L : d);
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
    const __m128d vl = _mm_set1_pd(L), vh = _mm_set1_pd(half), vnh = _mm_set1_pd(-half);
    auto image = [&](__m128d d) {
        if (!periodic) return d;
        const __m128d above = _mm_cmpgt_pd(d, vh), below = _mm_cmplt_pd(d, vnh);
        const __m128d inner = _mm_or_pd(_mm_and_pd(below, _mm_add_pd(d, vl)), _mm_andnot_pd(below, d));
        return _mm_or_pd(_mm_and_pd(above, _mm_sub_pd(d, vl)), _mm_andnot_pd(above, inner));
    };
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
            dx = image_select(dx, L, half);
            dy = image_select(dy, L, half);
            dz = image_select(dz, L, half);
        }
        r2s[j] = dx * dx + dy * dy + dz * dz;
    }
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

bool LjPairForces::list_still_valid(const Geometry& g, const std::vector<Vec3>& pos) const {
    if (!valid_ || reference_.size() != pos.size() || g.box != built_.box || g.reach != built_.reach)
        return false;
    const PeriodicBox t(g.box);
    const double limit2 = g.disp_limit * g.disp_limit;
    for (std::size_t i = 0; i < pos.size(); ++i)
        if (!(norm2(t.separation(reference_[i], pos[i])) <= limit2)) return false;
    return true;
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
    // positions in that order.
    cell_of_.resize(n);
    cell_start_.assign(ncell + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& x = pos[i];
        cell_of_[i] = static_cast<std::uint32_t>((bin(x[2]) * nc + bin(x[1])) * nc + bin(x[0]));
        ++cell_start_[cell_of_[i] + 1];
    }
    for (std::size_t c = 0; c < ncell; ++c) cell_start_[c + 1] += cell_start_[c];
    cell_atoms_.resize(n);
    binned_.resize(n);
    {
        std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t k = fill[cell_of_[i]]++;
            cell_atoms_[k] = static_cast<std::uint32_t>(i);
            binned_[k] = pos[i];
        }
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
    start_.assign(n + 1, 0);
    partners_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t c = cell_of_[i];
        const std::size_t cx = c % nc, cy = (c / nc) % nc, cz = c / (nc * nc);
        const Vec3 xi = pos[i];
        const std::size_t first = partners_.size();
        double sx, sy, sz;
        for (std::ptrdiff_t oz = -1; oz <= 1; ++oz) {
            const std::size_t nz = neighbour(cz, oz, sz);
            for (std::ptrdiff_t oy = -1; oy <= 1; ++oy) {
                const std::size_t ny = neighbour(cy, oy, sy);
                for (std::ptrdiff_t ox = -1; ox <= 1; ++ox) {
                    // nc >= 3, so the 27 neighbour cells are distinct.
                    const std::size_t nb = (nz * nc + ny) * nc + neighbour(cx, ox, sx);
                    const std::uint32_t* b = cell_atoms_.data() + cell_start_[nb];
                    const std::uint32_t* e = cell_atoms_.data() + cell_start_[nb + 1];
                    // Only partners above i: skip the cell's atoms up to i.
                    const std::uint32_t* from = std::upper_bound(b, e, static_cast<std::uint32_t>(i));
                    std::size_t count = partners_.size();
                    partners_.resize(count + static_cast<std::size_t>(e - from));
                    for (std::size_t k = static_cast<std::size_t>(from - cell_atoms_.data()),
                                     end = cell_start_[nb + 1];
                         k < end; ++k) {
                        const double dx = binned_[k][0] + sx - xi[0];
                        const double dy = binned_[k][1] + sy - xi[1];
                        const double dz = binned_[k][2] + sz - xi[2];
                        partners_[count] = cell_atoms_[k];
                        count += (dx * dx + dy * dy + dz * dz < reach2) ? 1 : 0;
                    }
                    partners_.resize(count);
                }
            }
        }
        std::sort(partners_.begin() + static_cast<std::ptrdiff_t>(first), partners_.end());
        start_[i + 1] = partners_.size();
        if (partners_.size() > budget) {
            partners_.clear();
            return false;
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
    double e = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 fi = force[i];
        const Vec3 xi = pos[i];
        for (std::size_t k = start_[i]; k < start_[i + 1]; ++k) {
            const std::uint32_t j = partners_[k];
            apply_pair(t, t.separation(xi, pos[j]), fi, force[j], e);
        }
        force[i] = fi;
    }
    return e;
}

}  // namespace quorvindel::md
