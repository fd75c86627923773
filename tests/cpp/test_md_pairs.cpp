// The Verlet-list pair forces against the all-pairs loop, bit for bit, on
// random boxes and along trajectories that reuse and rebuild the list.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "check.hpp"
#include "core/md/pair_forces.hpp"
#include "core/md/simulation.hpp"

using namespace quorvindel::md;
using quorvindel::Vec3;

using namespace qvtest;

static bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

static bool same_forces(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (!same_bits(a[i][k], b[i][k])) return false;
    return true;
}

static std::vector<Vec3> random_positions(std::mt19937_64& rng, std::size_t n, double box) {
    std::uniform_real_distribution<double> u(0.0, box);
    std::vector<Vec3> pos(n);
    for (Vec3& p : pos) p = {u(rng), u(rng), u(rng)};
    return pos;
}

// One evaluation on random boxes: dense and dilute, cut-offs from small to
// just under half the box, atoms on the box faces and at exactly L.
static void random_boxes() {
    std::mt19937_64 rng(12345);
    const struct {
        std::size_t n;
        double box, cutoff;
        bool expect_list;
    } rows[] = {
        {500, 8.5, 2.5, true},   {2000, 13.3, 2.5, true}, {300, 30.0, 1.2, true},  {400, 9.0, 1.0, true},
        {800, 10.0, 3.0, false}, {500, 8.4, 4.3, false},  {400, 1e6, 2.5e4, true}, {400, 6.0, 0.6, true},
    };
    for (const auto& r : rows) {
        std::vector<Vec3> pos = random_positions(rng, r.n, r.box);
        pos[0] = {0.0, 0.0, 0.0};
        pos[1] = {r.box, r.box, r.box};
        pos[2] = {r.box, 0.5 * r.box, 0.0};
        const LjParams p{r.box, 1.3, 0.9, r.cutoff};
        std::vector<Vec3> fa, fl;
        const double ea = lj_all_pairs(p, pos, fa);
        LjPairForces list;
        const double el = list.evaluate(p, pos, fl);
        const std::string id = "n=" + std::to_string(r.n) + " L=" + std::to_string(r.box);
        check(list.last_used_list() == r.expect_list, id + " list used as expected");
        check(same_bits(ea, el), id + " energy bits");
        check(same_forces(fa, fl), id + " force bits");
        check(ea != 0.0, id + " pairs interact");
    }
}

// Two simulations stepping the same atoms, one through the list and one with
// the list disabled, stay identical over many steps (the list is reused and
// rebuilt as atoms drift and wrap).
static void trajectories() {
    std::mt19937_64 rng(777);
    for (double density : {0.8442, 0.3}) {
        MdConfig c;
        const std::size_t side = 8;
        const std::size_t n = side * side * side;
        c.box_size = std::cbrt(static_cast<double>(n) / density);
        c.target_temperature = std::nullopt;
        MdSimulation with_list(c), plain(c);
        std::normal_distribution<double> g(0.0, 1.0);
        const double a = c.box_size / static_cast<double>(side);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 p{(static_cast<double>(i % side) + 0.5) * a, (static_cast<double>((i / side) % side) + 0.5) * a,
                         (static_cast<double>(i / (side * side)) + 0.5) * a};
            const Vec3 v{g(rng), g(rng), g(rng)};
            for (MdSimulation* s : {&with_list, &plain}) {
                s->add_atom(p, 0);
                s->set_velocity(i, v);
            }
        }
        const_cast<LjPairForces&>(plain.pair_forces()).min_atoms = std::numeric_limits<std::size_t>::max();
        bool same = true;
        for (int s = 0; s < 300 && same; ++s) {
            with_list.step(0.005);
            plain.step(0.005);
            same = same_bits(with_list.potential_energy(), plain.potential_energy()) &&
                   with_list.all_positions() == plain.all_positions() &&
                   with_list.all_velocities() == plain.all_velocities();
        }
        const std::string id = "density " + std::to_string(density);
        check(same, id + " trajectory identical");
        check(with_list.pair_forces().last_used_list() && !plain.pair_forces().last_used_list(), id + " paths");
        check(with_list.pair_forces().rebuild_count() > 1, id + " list rebuilt along the way");
        check(with_list.pair_forces().rebuild_count() < 300, id + " list reused");
    }
}

// Non-finite coordinates, positions outside the box and boxes that cannot
// hold three cells fall back to all pairs with the same result.
static void fallbacks() {
    std::mt19937_64 rng(99);
    const LjParams p{9.0, 1.0, 1.0, 2.5};
    std::vector<Vec3> pos = random_positions(rng, 400, 9.0);
    LjPairForces list;
    std::vector<Vec3> fl, fa;
    list.evaluate(p, pos, fl);
    check(list.last_used_list(), "list on wrapped positions");
    pos[17][1] = 9.5;
    const double el = list.evaluate(p, pos, fl);
    check(!list.last_used_list(), "unwrapped coordinate falls back");
    check(same_bits(el, lj_all_pairs(p, pos, fa)) && same_forces(fl, fa), "unwrapped coordinate result");
    pos[17][1] = std::numeric_limits<double>::quiet_NaN();
    const double en = list.evaluate(p, pos, fl);
    check(!list.last_used_list(), "NaN coordinate falls back");
    check(std::isnan(en) && std::isnan(lj_all_pairs(p, pos, fa)) && same_forces(fl, fa), "NaN coordinate result");
    pos[17][1] = 1.0;
    for (double box : {-9.0, 0.0, std::numeric_limits<double>::infinity()}) {
        const LjParams q{box, 1.0, 1.0, 2.5};
        const double e = list.evaluate(q, pos, fl);
        check(!list.last_used_list(), "box " + std::to_string(box) + " falls back");
        check(same_bits(e, lj_all_pairs(q, pos, fa)) && same_forces(fl, fa), "box result");
    }
}

// Atoms crowded into one corner of a large box: the list would hold nearly
// every pair, so the build gives up and all pairs are visited.
static void crowded() {
    std::mt19937_64 rng(5);
    std::vector<Vec3> pos = random_positions(rng, 600, 3.0);
    const LjParams p{40.0, 1.0, 1.0, 2.5};
    LjPairForces list;
    std::vector<Vec3> fl, fa;
    const double el = list.evaluate(p, pos, fl);
    check(!list.last_used_list() && list.rebuild_count() == 0, "crowded atoms use all pairs");
    check(same_bits(el, lj_all_pairs(p, pos, fa)) && same_forces(fl, fa), "crowded atoms result");
}

// Moves after a build, each from the same built list: moves across the
// periodic boundary count by how far the atom went, and the list is kept
// while no two moves add up to the skin (0.3 at r_c = 2.5); the result
// matches all pairs either way.
static void reuse_and_rebuild() {
    const double L = 9.0;
    const LjParams p{L, 1.0, 1.0, 2.5};
    auto wrap = [&](double x) { return x - std::floor(x / L) * L; };
    std::mt19937_64 rng(2024);
    std::vector<Vec3> base = random_positions(rng, 400, L);
    base[0] = {L - 0.01, 4.0, 0.005};
    base[1] = {0.02, L - 0.03, 5.0};
    const struct {
        const char* what;
        Vec3 move0;      // displacement of atom 0
        Vec3 move_rest;  // displacement of every other atom
        bool rebuild;
    } rows[] = {
        {"nothing moves", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, false},
        {"one atom wraps across x", {0.02, 0.0, 0.0}, {0.0, 0.0, 0.0}, false},
        {"one atom wraps across z", {0.0, 0.0, -0.01}, {0.0, 0.0, 0.0}, false},
        {"all atoms drift and two wrap", {0.05, 0.04, -0.03}, {0.05, 0.04, -0.03}, false},
        {"one atom moves most of the skin", {0.0, 0.2, 0.05}, {0.0, 0.0, 0.0}, false},
        {"one atom moves a full skin", {0.31, 0.0, 0.0}, {0.0, 0.0, 0.0}, true},
        {"all atoms drift past half the skin", {0.16, 0.0, 0.0}, {0.16, 0.0, 0.0}, true},
        {"one atom wraps past the skin", {0.0, 0.0, -0.4}, {0.0, 0.0, 0.0}, true},
    };
    for (const auto& r : rows) {
        LjPairForces list;
        std::vector<Vec3> fl, fa;
        list.evaluate(p, base, fl);
        const std::uint64_t built = list.rebuild_count();
        std::vector<Vec3> pos = base;
        for (std::size_t i = 0; i < pos.size(); ++i)
            for (int k = 0; k < 3; ++k) pos[i][k] = wrap(pos[i][k] + (i == 0 ? r.move0[k] : r.move_rest[k]));
        const double el = list.evaluate(p, pos, fl);
        const std::string id = r.what;
        check(built == 1 && list.last_used_list(), id + ": list built");
        check((list.rebuild_count() == 2) == r.rebuild, id + (r.rebuild ? ": rebuilt" : ": kept"));
        check(same_bits(el, lj_all_pairs(p, pos, fa)) && same_forces(fl, fa), id + ": result");
    }
}

// Two atoms just beyond the reach (r_c + skin = 2.8) of each other at the
// build, each then moving towards the other by a different amount: once the
// two moves add up to more than the skin they may have come within the
// cut-off, and the list is rebuilt whichever of the two moved more; below
// the skin it is kept. Either way the result matches all pairs.
static void unequal_moves() {
    const double L = 9.0, rc = 2.5;
    const LjParams p{L, 1.0, 1.0, rc};
    const std::size_t lo = 10, hi = 20;
    const double lo_x = 3.0, hi_x = 3.0 + 2.8 + 1e-3;
    const struct {
        const char* what;
        double lo_move, hi_move;  // along x, towards the other atom
        bool rebuild;
    } rows[] = {
        {"the larger move at the higher index", 0.1, 0.25, true},
        {"the larger move at the lower index", 0.25, 0.1, true},
        {"two moves just under the skin", 0.1, 0.18, false},
    };
    for (const auto& r : rows) {
        std::mt19937_64 rng(77);
        std::vector<Vec3> pos;
        std::uniform_real_distribution<double> u(0.0, L);
        while (pos.size() < 400) {  // fillers at least 1 from the pair's line
            const Vec3 q{u(rng), u(rng), u(rng)};
            if (std::hypot(q[1] - 4.5, q[2] - 4.5) > 1.0) pos.push_back(q);
        }
        pos[lo] = {lo_x, 4.5, 4.5};
        pos[hi] = {hi_x, 4.5, 4.5};
        LjPairForces list;
        std::vector<Vec3> fl, fa;
        list.evaluate(p, pos, fl);
        pos[lo][0] += r.lo_move;
        pos[hi][0] -= r.hi_move;
        const double el = list.evaluate(p, pos, fl);
        const std::string id = r.what;
        check((pos[hi][0] - pos[lo][0] < rc) == r.rebuild, id + ": the pair comes within the cut-off");
        check(list.last_used_list() && (list.rebuild_count() == 2) == r.rebuild,
              id + (r.rebuild ? ": rebuilt" : ": kept"));
        check(same_bits(el, lj_all_pairs(p, pos, fa)) && same_forces(fl, fa), id + ": result");
    }
}

// Pairs across a face of the box at about the cut-off, each atom of a pair
// on either side of r_c from its face: the list must image exactly the
// separations the all-pairs loop images, for every axis.
static void across_faces() {
    const double L = 9.0, rc = 2.5;
    const LjParams p{L, 1.0, 1.0, rc};
    const struct {
        double near, far;  // coordinates of the two atoms along the axis
        bool interact;
    } rows[] = {
        {rc - 1e-12, L, true},        {rc, L, false},
        {rc + 1e-12, L, false},       {rc - 1e-9, L - 1e-12, true},
        {L - rc + 1e-12, 0.0, true},  {L - rc - 1e-12, 0.0, false},
        {L - rc + 1e-9, 1e-12, true}, {rc - 0.3, L - 0.1, true},
        {L - rc + 0.05, 0.1, false},  {1.0, L - 1.0, true},
    };
    for (int axis = 0; axis < 3; ++axis)
        for (const auto& r : rows) {
            std::mt19937_64 rng(31 + axis);
            // Filler atoms away from the pair keep the list in use.
            std::vector<Vec3> pos;
            std::uniform_real_distribution<double> u(0.0, L);
            while (pos.size() < 300) {
                Vec3 q{u(rng), u(rng), u(rng)};
                if (std::fabs(q[(axis + 1) % 3] - 4.5) > 2.8) pos.push_back(q);
            }
            Vec3 a{4.5, 4.5, 4.5}, b{4.5, 4.5, 4.5};
            a[axis] = r.near;
            b[axis] = r.far;
            // A third atom beside the first, off the axis, so the pair is
            // not the only one in its row.
            Vec3 c = a;
            c[(axis + 2) % 3] += 1.0;
            pos.push_back(a);
            pos.push_back(b);
            pos.push_back(c);
            std::vector<Vec3> fl, fa;
            LjPairForces list;
            const double el = list.evaluate(p, pos, fl);
            const std::string id = "axis " + std::to_string(axis) + " at " + std::to_string(r.near);
            check(list.last_used_list(), id + ": list used");
            check(same_bits(el, lj_all_pairs(p, pos, fa)) && same_forces(fl, fa), id + ": result");
            check((fa[300][axis] != 0.0) == r.interact, id + ": pair interacts as expected");
        }
}

int main() {
    random_boxes();
    trajectories();
    fallbacks();
    crowded();
    reuse_and_rebuild();
    unequal_moves();
    across_faces();
    return report();
}
