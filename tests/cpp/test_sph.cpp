// SPH core paths Python cannot reach: the floor of the sph simulation (no
// Python call enables it) and the neighbour lists against a direct scan.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "check.hpp"
#include "core/sph/neighbor_lists.hpp"
#include "core/sph/sph_simulation.hpp"

using namespace quorvindel::sph;
using quorvindel::Vec3;
using quorvindel::vec3::distance_squared;

using namespace qvtest;

// Below the floor: lifted to it, a downward velocity reflected and scaled;
// an upward one kept. Above it: untouched, even when falling.
static void floor_reflects_falling_particles() {
    SphConfig cfg = SphConfig::gas();  // no gravity
    cfg.floor_enabled = true;
    cfg.floor_y = 1.0;
    cfg.floor_restitution = 0.5;
    SphSimulation sim(cfg);
    sim.add_particle_with_velocity({0.0, 0.9, 0.0}, {0.0, -2.0, 0.0});
    sim.add_particle_with_velocity({5.0, 0.5, 0.0}, {0.0, 1.0, 0.0});
    sim.add_particle_with_velocity({10.0, 3.0, 0.0}, {0.0, -1.0, 0.0});
    sim.step(0.1);
    check(sim.position(0)->at(1) == 1.0 && sim.velocity(0)->at(1) == 1.0, "falling particle lifted and reflected");
    check(sim.position(1)->at(1) == 1.0 && sim.velocity(1)->at(1) == 1.0, "rising particle lifted, velocity kept");
    check(sim.position(2)->at(1) == 3.0 - 0.1 && sim.velocity(2)->at(1) == -1.0, "particle above floor untouched");
    check(sim.step_count() == 1 && sim.time() == 0.1, "time and count");
}

// A direct O(n^2) scan of the same radius test.
static std::vector<std::vector<std::uint32_t>> direct(const std::vector<Vec3>& x, double r2, bool inclusive) {
    std::vector<std::vector<std::uint32_t>> out(x.size());
    for (std::size_t a = 0; a < x.size(); ++a)
        for (std::size_t b = 0; b < x.size(); ++b) {
            const double d = distance_squared(x[a], x[b]);
            if (inclusive ? d <= r2 : d < r2) out[a].push_back(static_cast<std::uint32_t>(b));
        }
    return out;
}

// All partners in any order; partners above in ascending order.
static void compare(const std::vector<Vec3>& x, double r2, bool inclusive, const std::string& what) {
    NeighborLists all, above;
    all.build(x, r2, inclusive, NeighborLists::Partners::All);
    above.build(x, r2, inclusive, NeighborLists::Partners::Above);
    check(all.built() && above.built(), what + ": lists built");
    if (!all.built() || !above.built()) return;
    const auto want = direct(x, r2, inclusive);
    bool same = true;
    for (std::size_t a = 0; a < x.size(); ++a) {
        std::vector<std::uint32_t> got(all.begin(a), all.end(a));
        std::sort(got.begin(), got.end());
        same = same && got == want[a];
        std::vector<std::uint32_t> want_above;
        for (std::uint32_t b : want[a])
            if (b > a) want_above.push_back(b);
        same = same && std::vector<std::uint32_t>(above.begin(a), above.end(a)) == want_above;
    }
    check(same, what);
}

// Lattices whose spacing equals the radius put pairs exactly on the test's
// boundary and particles exactly on cell faces.
static void lists_match_a_direct_scan() {
    for (double spacing : {0.1, 0.05, 0.07, 1.0 / 3.0}) {
        std::vector<Vec3> x;
        for (int k = 0; k < 6; ++k)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 7; ++i) x.push_back({i * spacing, j * spacing, k * spacing - 0.2});
        for (double r : {0.1, spacing, 2 * spacing}) {
            compare(x, r * r, false, "lattice strict " + std::to_string(spacing) + " r " + std::to_string(r));
            compare(x, r * r, true, "lattice inclusive " + std::to_string(spacing) + " r " + std::to_string(r));
        }
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<Vec3> cloud(500);
    for (Vec3& p : cloud) p = {u(rng), u(rng), 0.01 * u(rng)};
    compare(cloud, 0.01, false, "flat random cloud");
    cloud.push_back({4000.0, 0.0, 0.0});  // leaves most cells empty
    compare(cloud, 0.01, true, "sparse random cloud");
    cloud[3] = {NAN, 0.0, 0.0};  // off the grid: passes no test, not even with itself
    cloud[9] = {0.0, -INFINITY, 0.0};
    compare(cloud, 0.01, true, "cloud with non-finite particles");
    NeighborLists lists;
    lists.build(cloud, 0.01, false, NeighborLists::Partners::All);
    check(lists.built() && lists.size(3) == 0 && lists.size(9) == 0, "non-finite particles have empty lists");
}

int main() {
    floor_reflects_falling_particles();
    lists_match_a_direct_scan();
    return report();
}
