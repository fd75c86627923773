// The contact phase of the world step: every pair of first spheres i < j in
// ascending (i, j) order, each overlap answered at once by an impulse and a
// push that every later pair sees. A pair overlaps when |d|² < (ra + rb)²
// with both centres and radii finite: a body with a NaN or an infinite
// position or radius touches nothing, so one bad value cannot spread through
// the world. Two searches walk that same sequence: the plain loop over all
// pairs, and a grid that yields, for each i, the bodies above i that can
// overlap it. Both evaluate every pair they reach with the same arithmetic in
// the same order, and the grid reaches every pair that overlaps when its turn
// comes, so the results are identical to the last bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/numeric.hpp"
#include "common/vec3.hpp"
#include "core/world/physics_world.hpp"

namespace quorvindel::world {

namespace {

// The grid pays when a row is far longer than the list the grid gives it:
// the row's mean length is n/2 and the mean list about 27/2 times the bodies
// in a body's cell, so the grid is used when n² is at least this multiple of
// the sum over cells of their bodies squared (for bodies spread evenly, when
// they fill this many cells). Measured on loose lattices and piles.
constexpr double kGridMinCells = 384.0;
constexpr int kStepsBetweenWeighings = 8;
// Outsiders, bodies kept out of the grid, have their rows scanned whole and
// join every earlier row: a radius above this multiple of the mean makes one
// while there are at most kMaxOutsiders of them; with more, the grid files
// them all.
constexpr double kLargeRadiusFactor = 4.0;
constexpr std::size_t kMaxOutsiders = 32;

// First j in [j, n) whose sphere overlaps the sphere (a, ra), or n. The test
// is |d|² < (ra + rj)², false when either side is NaN; radii are finite, so
// an infinite centre on either side gives |d|² = inf or NaN and no overlap.
// Eight candidates are tested at once with vector arithmetic that is lane for
// lane the scalar form (same operations, same order, no contraction), so the
// result is identical; the first hit is then located by the scalar loop.
std::size_t next_overlap(const double* px, const double* py, const double* pz, const double* pr, double ax, double ay,
                         double az, double ra, std::size_t j, std::size_t n) {
#if defined(__GNUC__)
    using V = double __attribute__((vector_size(16)));  // two lanes on every target
    constexpr std::size_t kLanes = 2, kBlock = 8;
    using M = long long __attribute__((vector_size(16)));
    while (j + kBlock <= n) {
        M hit = {0, 0};
        for (std::size_t k = j; k < j + kBlock; k += kLanes) {
            V x, y, z, r;
            std::memcpy(&x, px + k, sizeof x);
            std::memcpy(&y, py + k, sizeof y);
            std::memcpy(&z, pz + k, sizeof z);
            std::memcpy(&r, pr + k, sizeof r);
            const V dx = x - ax, dy = y - ay, dz = z - az;
            const V rs = ra + r;
            hit |= dx * dx + dy * dy + dz * dz < rs * rs;
        }
        if (hit[0] | hit[1]) break;
        j += kBlock;
    }
#endif
    for (; j < n; ++j) {
        const double dx = px[j] - ax, dy = py[j] - ay, dz = pz[j] - az;
        const double rs = ra + pr[j];
        if (dx * dx + dy * dy + dz * dz < rs * rs) return j;
    }
    return n;
}

}  // namespace

// The packed spheres of one contact phase and the two searches over them.
struct ContactPass {
    using State = PhysicsWorld::SphereState;

    double* px;
    double* py;
    double* pz;
    const double* pr;
    State* st;
    std::size_t n;
    std::vector<ContactResult>& contacts;
    double correction;  // baumgarte factor
    double dt;
    double dt_floor;  // max(dt, 1e-6)

    // The overlap test of next_overlap for one pair, with i where it stands now.
    bool overlaps(std::size_t i, std::size_t j) const {
        const double dx = px[j] - px[i], dy = py[j] - py[i], dz = pz[j] - pz[i];
        const double rs = pr[i] + pr[j];
        return dx * dx + dy * dy + dz * dz < rs * rs;
    }

    bool finite(std::size_t i) const { return std::isfinite(px[i]) && std::isfinite(py[i]) && std::isfinite(pz[i]); }

    // Records the contact of an overlapping pair and applies its impulse and
    // push: the restitution impulse along the normal, and a positional push
    // that the two bodies share by their inverse masses. Sleeping, static and
    // massless bodies are immovable here, and a contact never wakes a body.
    void resolve(std::size_t i, std::size_t j) {
        State& a = st[i];
        State& b = st[j];
        const double ax = px[i], ay = py[i], az = pz[i];
        const double ra = pr[i], rb = pr[j];
        const double dx = px[j] - ax, dy = py[j] - ay, dz = pz[j] - az;
        const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        double nx = 0.0, ny = 1.0, nz = 0.0;
        if (dist > 1e-12) {
            nx = dx / dist;
            ny = dy / dist;
            nz = dz / dist;
        }
        const double friction = (a.friction + b.friction) / 2.0;
        const double e = (a.restitution + b.restitution) / 2.0;
        const double vrel = (b.vx - a.vx) * nx + (b.vy - a.vy) * ny + (b.vz - a.vz) * nz;
        const double k_sum = a.inv_mass + b.inv_mass;
        double impulse = 0.0;
        if (vrel < 0.0 && k_sum > 1e-12) impulse = -(1.0 + e) * vrel / k_sum;
        const double depth = ra + rb - dist;
        contacts.push_back(ContactResult{
            {ax + ra * nx, ay + ra * ny, az + ra * nz}, {nx, ny, nz}, depth, friction, e, impulse, a.slot, b.slot});

        const double c = correction * depth / dt_floor;
        const bool shared = k_sum > 0.0;
        if (a.movable) {
            a.vx -= nx * impulse / a.mass;
            a.vy -= ny * impulse / a.mass;
            a.vz -= nz * impulse / a.mass;
            const double push = shared ? c * dt * a.inv_mass / k_sum : 0.0;
            px[i] -= nx * push;
            py[i] -= ny * push;
            pz[i] -= nz * push;
        }
        if (b.movable) {
            b.vx += nx * impulse / b.mass;
            b.vy += ny * impulse / b.mass;
            b.vz += nz * impulse / b.mass;
            const double push = shared ? c * dt * b.inv_mass / k_sum : 0.0;
            px[j] += nx * push;
            py[j] += ny * push;
            pz[j] += nz * push;
        }
    }

    // Every pair from (i, j) on in ascending order: the rest of row i from j,
    // then every later row whole.
    void all_pairs(std::size_t i, std::size_t j) {
        for (; i + 1 < n; ++i, j = i + 1) {
            while (true) {
                // Scan for the next overlap with the current position of i.
                j = next_overlap(px, py, pz, pr, px[i], py[i], pz[i], pr[i], j, n);
                if (j >= n) break;
                resolve(i, j);
                ++j;
            }
        }
    }

    // The same sequence with the candidates of each row taken from the grid,
    // which holds every sphere but the outsiders. A row starts by taking its
    // own body out of the grid: no later row pairs with it. Its candidates
    // are the filed bodies in the 27 cells around it and the outsiders above
    // it, in ascending order. Only the row's body and the bodies it meets
    // move during a row, and none of those is a candidate still to come, so
    // the list stays exact; a met body is refiled at once for the rows after,
    // and when the row's body is pushed into another cell the rest of the
    // row is gathered again around its new cell. An outsider's row is
    // scanned whole. A filed position that a push makes non-finite cannot be
    // filed again: the plain loop takes over from the next pair on.
    void grid_pairs(PairGrid& grid, const std::vector<unsigned char>& outside,
                    const std::vector<std::uint32_t>& outsiders, std::vector<std::uint32_t>& cand) {
        const auto gather = [&](std::uint64_t key, std::uint32_t after) {
            cand.clear();
            grid.gather(key, after, cand);
            for (auto it = std::upper_bound(outsiders.begin(), outsiders.end(), after); it != outsiders.end(); ++it)
                cand.push_back(*it);
            std::sort(cand.begin(), cand.end());
        };
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (outside[i]) {
                std::size_t j = i + 1;
                while ((j = next_overlap(px, py, pz, pr, px[i], py[i], pz[i], pr[i], j, n)) < n) {
                    resolve(i, j);
                    if (!outside[j]) {
                        if (!finite(j)) return all_pairs(i, j + 1);
                        grid.move(static_cast<std::uint32_t>(j), grid.key_of(px[j], py[j], pz[j]));
                    }
                    ++j;
                }
                continue;
            }
            const auto row = static_cast<std::uint32_t>(i);
            std::uint64_t cell = grid.key(row);
            grid.remove(row);
            gather(cell, row);
            for (std::size_t k = 0; k < cand.size(); ++k) {
                const std::uint32_t j = cand[k];
                if (!overlaps(i, j)) continue;
                resolve(i, j);
                if (!finite(i)) return all_pairs(i, std::size_t{j} + 1);
                if (!outside[j]) {
                    if (!finite(j)) return all_pairs(i, std::size_t{j} + 1);
                    grid.move(j, grid.key_of(px[j], py[j], pz[j]));
                }
                const std::uint64_t moved = grid.key_of(px[i], py[i], pz[i]);
                if (moved != cell) {
                    cell = moved;
                    gather(cell, j);
                    k = static_cast<std::size_t>(-1);  // restart on the new list
                }
            }
        }
    }
};

// Packs the spheres, chooses the search and writes the moved bodies back.
void PhysicsWorld::detect_and_resolve_contacts(double dt) {
    contacts_.clear();

    // Pack the spheres in slot order; positions and radii contiguous for the
    // scan, the rest beside them. Written back after the loop. A sphere whose
    // centre or radius is not finite can meet nothing and stays out.
    PairScratch& s = scratch_;
    s.x.clear();
    s.y.clear();
    s.z.clear();
    s.r.clear();
    s.state.clear();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].body) continue;
        const Body& b = *slots_[i].body;
        const std::optional<double> radius = b.first_sphere_radius();
        if (!radius || !(*radius > 0.0 && std::isfinite(*radius)) || !vec3::is_finite(b.position)) continue;
        const bool movable = !b.is_static && !b.sleeping && b.mass > 0.0;
        s.x.push_back(b.position[0]);
        s.y.push_back(b.position[1]);
        s.z.push_back(b.position[2]);
        s.r.push_back(*radius);
        s.state.push_back(SphereState{static_cast<Handle>(i), movable, b.mass, movable ? 1.0 / b.mass : 0.0, b.friction,
                                      b.restitution, b.velocity[0], b.velocity[1], b.velocity[2]});
    }

    const std::size_t n = s.r.size();
    ContactPass pass{s.x.data(),
                     s.y.data(),
                     s.z.data(),
                     s.r.data(),
                     s.state.data(),
                     n,
                     contacts_,
                     config_.baumgarte_factor,
                     dt,
                     num::max_ignore_nan(dt, 1e-6)};
    last_pair_search_ = PairSearch::AllPairs;
    if (pair_search_ != PairSearch::AllPairs && n > 1 && n < std::size_t{std::numeric_limits<std::int32_t>::max()} &&
        prepare_grid()) {
        last_pair_search_ = PairSearch::Grid;
        pass.grid_pairs(s.grid, s.outside, s.outsiders, s.candidates);
    } else {
        pass.all_pairs(0, 1);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const SphereState& st = s.state[i];
        if (!st.movable) continue;
        Body& b = *slots_[st.slot].body;
        b.position = {s.x[i], s.y[i], s.z[i]};
        b.velocity = {st.vx, st.vy, st.vz};
    }
}

// Sets the grid up over the packed spheres, all finite, and tells whether the
// pair search should use it. Outsiders stay out of the grid: when there are
// few, the radii far above the mean, so that they do not set the cell size.
// The cells are at least the largest remaining diameter wide, with a margin
// above the rounding of the overlap test and of the cell coordinates, and
// wide enough that the spread of the positions fits the grid's coordinate
// range.
bool PhysicsWorld::prepare_grid() {
    PairScratch& s = scratch_;
    const std::size_t n = s.r.size();
    const bool forced = pair_search_ == PairSearch::Grid;
    if (!forced && static_cast<double>(n) < kGridMinCells) return false;
    // A world that declined the grid is not weighed again for a few steps:
    // filing it only to decline again would cost a tenth of its step.
    if (!forced && s.skip_steps > 0) {
        --s.skip_steps;
        return false;
    }

    s.outside.assign(n, 0);
    s.outsiders.clear();
    double radius_sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) radius_sum += s.r[i];
    const double large_radius = kLargeRadiusFactor * (radius_sum / static_cast<double>(n));
    for (std::size_t i = 0; i < n; ++i)
        if (s.r[i] > large_radius) {
            s.outside[i] = 1;
            s.outsiders.push_back(static_cast<std::uint32_t>(i));
        }
    if (s.outsiders.size() > kMaxOutsiders) {  // too many large radii: file them all
        s.outsiders.clear();
        s.outside.assign(n, 0);
    }

    double r_max = 0.0;
    double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (std::size_t i = 0; i < n; ++i) {
        if (s.outside[i]) continue;
        r_max = std::max(r_max, s.r[i]);
        const double p[3] = {s.x[i], s.y[i], s.z[i]};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    const std::size_t filed = n - s.outsiders.size();
    if (filed == 0) return false;
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const double cell = std::max(2.0 * r_max * (1.0 + 0x1p-10), extent * 0x1p-18);
    if (!s.grid.reset(cell, lo, hi, n)) return false;

    double crowding = 0.0;  // sum over cells of their bodies squared
    for (std::size_t i = n; i-- > 0;)
        if (!s.outside[i]) {
            const std::uint64_t key = s.grid.key_of(s.x[i], s.y[i], s.z[i]);
            crowding += 2.0 * s.grid.insert_counting(static_cast<std::uint32_t>(i), key) + 1.0;
        }
    if (forced || static_cast<double>(filed) * static_cast<double>(filed) >= kGridMinCells * crowding) return true;
    s.skip_steps = kStepsBetweenWeighings - 1;
    return false;
}

}  // namespace quorvindel::world
