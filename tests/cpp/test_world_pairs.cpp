// The world's contact phase through the grid against the plain loop over all
// pairs: the same random crowded scenes stepped with each pair search must
// agree bit for bit in every body's state and every contact, step after step.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "check.hpp"
#include "core/world/physics_world.hpp"

using namespace quorvindel::world;
using namespace qvtest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Random positions; the large spheres first; bodies on a lattice tighter
// than their diameters, so that contact normals lie exactly along the axes;
// or two random clusters far apart, too far for one array of cells.
enum class Layout { Random, LargeFirst, Lattice, TwoClusters };

struct Scene {
    const char* name;
    int bodies;
    double half_width;  // bodies start in a cube of this half width
    double r_lo, r_hi;  // radius range of the ordinary spheres
    int large;          // spheres of radius large_r among them
    double large_r;
    double baumgarte;
    double dt;
    int steps;
    double speed;  // initial speeds up to this
    bool churn;    // remove and add bodies before every step
    int bad_step;  // step before which one body gets bad_value as x (-1: never)
    double bad_value;
    bool grid_expected;  // the grid runs in at least one step when asked for
    Layout layout = Layout::Random;
};

// Random bodies of every kind the contact phase tells apart: dynamic, static,
// massless, asleep, never sleeping, without a sphere, with a sphere after a box.
struct SceneRng {
    std::mt19937_64 rng;
    explicit SceneRng(std::uint64_t seed) : rng(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    int below(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
};

RigidBodyConfig random_body(SceneRng& g, const Scene& s, bool large, int index = -1) {
    const double h = s.half_width;
    double x = g.uniform(-h, h), y = g.uniform(-h, h), z = g.uniform(-h, h);
    if (s.layout == Layout::Lattice && index >= 0) {
        const int side = static_cast<int>(std::cbrt(s.bodies)) + 1;
        x = 0.75 * (index % side);
        y = 0.75 * (index / side % side);
        z = 0.75 * (index / side / side);
    }
    if (s.layout == Layout::TwoClusters && index % 2 == 1) x += 1e5;
    const int kind = g.below(100);
    RigidBodyConfig c = kind < 8 ? RigidBodyConfig::static_body(x, y, z)
                                 : RigidBodyConfig::dynamic(kind < 12 ? 0.0 : 0.5 + g.below(3), x, y, z);
    if (kind >= 12 && kind < 16) c.mass = 0.25;
    if (large && c.mass > 0.0) c.mass = 40.0;  // pushes the small ones nearly the whole depth
    const double r = large ? s.large_r : g.uniform(s.r_lo, s.r_hi);
    if (kind >= 16 && kind < 19) {
        c.add_box(r, r, r);  // no sphere: never collides
    } else {
        if (kind >= 19 && kind < 22) c.add_box(r, r, r);  // only the sphere after it counts
        c.add_sphere(r);
    }
    c.velocity = {g.uniform(-s.speed, s.speed), g.uniform(-s.speed, s.speed), g.uniform(-s.speed, s.speed)};
    c.restitution = g.uniform(0.0, 1.0);
    c.friction = g.uniform(0.0, 1.0);
    c.can_sleep = kind % 10 != 3;
    return c;
}

PhysicsWorld build(const Scene& s, PairSearch search, std::uint64_t seed) {
    SimConfig config;
    config.baumgarte_factor = s.baumgarte;
    config.linear_sleep_threshold = 0.05;
    config.angular_sleep_threshold = 0.05;
    config.time_before_sleep = 0.05;
    PhysicsWorld w(config);
    w.set_pair_search(search);
    SceneRng g(seed);
    for (int i = 0; i < s.bodies; ++i) {
        const bool large =
            s.layout == Layout::LargeFirst ? i < s.large : i * s.large / s.bodies != (i + 1) * s.large / s.bodies;
        const Handle h = w.add_rigid_body(random_body(g, s, large, i));
        if (g.below(10) == 0) w.sleep_body(h);
    }
    return w;
}

// The same commands on every world: churn, impulses, wake-ups, teleports and
// the bad value, all drawn from a generator seeded alike.
void drive(PhysicsWorld& w, const Scene& s, SceneRng& g, int step) {
    if (s.churn) {
        for (int k = 0; k < 6; ++k) w.remove_body(static_cast<Handle>(g.below(static_cast<int>(w.slot_count()))));
        for (int k = 0; k < 5; ++k) w.add_rigid_body(random_body(g, s, false));
    }
    for (int k = 0; k < 4; ++k) {
        const auto h = static_cast<Handle>(g.below(static_cast<int>(w.slot_count())));
        switch (g.below(4)) {
            case 0: w.apply_impulse(h, {g.uniform(-2, 2), g.uniform(-2, 2), g.uniform(-2, 2)}, std::nullopt); break;
            case 1: w.wake_body(h); break;
            case 2: w.sleep_body(h); break;
            default: {
                const double x = g.uniform(-s.half_width, s.half_width);
                w.set_position(h, {x, x * 0.5, -x});
            }
        }
    }
    if (step == s.bad_step) w.set_position(static_cast<Handle>(s.bodies / 2), {s.bad_value, 0.0, 0.0});
}

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Empty when the two worlds agree to the last bit, else what differs first;
// the slots in `skip` are not compared.
std::string difference(const PhysicsWorld& a, const PhysicsWorld& b, const std::vector<Handle>& skip = {}) {
    if (a.slot_count() != b.slot_count()) return "slot count";
    for (std::size_t i = 0; i < a.slot_count(); ++i) {
        if (std::find(skip.begin(), skip.end(), static_cast<Handle>(i)) != skip.end()) continue;
        const Body* p = a.body(static_cast<Handle>(i));
        const Body* q = b.body(static_cast<Handle>(i));
        if (!p != !q) return "occupancy of slot " + std::to_string(i);
        if (!p) continue;
        if (!same_bits(p->position, q->position)) return "position of " + std::to_string(i);
        if (!same_bits(p->velocity, q->velocity)) return "velocity of " + std::to_string(i);
        if (!same_bits(p->orientation, q->orientation) || !same_bits(p->angular_velocity, q->angular_velocity))
            return "rotation of " + std::to_string(i);
        if (p->sleeping != q->sleeping || !same_bits(p->sleep_timer, q->sleep_timer))
            return "sleep state of " + std::to_string(i);
    }
    const auto& ca = a.contacts();
    const auto& cb = b.contacts();
    if (ca.size() != cb.size())
        return "contact count " + std::to_string(ca.size()) + " vs " + std::to_string(cb.size());
    for (std::size_t k = 0; k < ca.size(); ++k) {
        const ContactResult &x = ca[k], &y = cb[k];
        if (x.body_a != y.body_a || x.body_b != y.body_b || !same_bits(x.contact_point, y.contact_point) ||
            !same_bits(x.normal, y.normal) || !same_bits(x.depth, y.depth) || !same_bits(x.friction, y.friction) ||
            !same_bits(x.restitution, y.restitution) || !same_bits(x.impulse, y.impulse))
            return "contact " + std::to_string(k);
    }
    return {};
}

const Scene kScenes[] = {
    // name, bodies, half width, radii, large, large r, baumgarte, dt, steps, speed, churn, bad step, bad value, grid
    {"pile", 700, 4.0, 0.1, 0.6, 0, 0.0, 0.2, 1.0 / 60.0, 60, 1.0, false, -1, 0.0, true},
    {"loose lattice-like spread", 1200, 20.0, 0.3, 0.5, 0, 0.0, 0.2, 1.0 / 60.0, 30, 3.0, false, -1, 0.0, true},
    {"strong pushes chain through a pile", 500, 3.0, 0.1, 0.5, 0, 0.0, 2.5, 1.0 / 30.0, 40, 0.5, false, -1, 0.0, true},
    {"pushes of many cells", 400, 6.0, 0.05, 0.2, 0, 0.0, 40.0, 0.01, 30, 0.0, false, -1, 0.0, true},
    {"large spheres among small ones", 600, 8.0, 0.1, 0.4, 6, 5.0, 0.8, 1.0 / 60.0, 40, 2.0, false, -1, 0.0, true},
    {"large spheres first", 600, 2.5, 0.1, 0.3, 8, 1.5, 4.0, 1.0 / 60.0, 30, 1.0, false, -1, 0.0, true,
     Layout::LargeFirst},
    {"too many large spheres to leave out", 600, 8.0, 0.1, 0.3, 40, 3.0, 0.5, 1.0 / 60.0, 20, 1.0, false, -1, 0.0,
     true},
    {"removals and re-adds", 500, 4.0, 0.1, 0.5, 2, 2.5, 0.5, 1.0 / 60.0, 50, 1.0, true, -1, 0.0, true},
    {"a NaN position", 400, 4.0, 0.1, 0.5, 0, 0.0, 0.2, 1.0 / 60.0, 12, 1.0, false, 4, kNaN, true},
    {"an infinite position", 400, 4.0, 0.1, 0.5, 0, 0.0, 0.2, 1.0 / 60.0, 12, 1.0, false, 4, kInf, true},
    {"pushes that overflow", 300, 3.0, 0.1, 0.5, 0, 0.0, 1e308, 1.0 / 60.0, 6, 1.0, false, -1, 0.0, true},
    {"pushes that overflow on a lattice", 343, 0.0, 0.4, 0.5, 0, 0.0, 1e308, 1.0 / 60.0, 4, 0.0, false, -1, 0.0, true,
     Layout::Lattice},
    {"lattice", 1000, 0.0, 0.3, 0.45, 0, 0.0, 0.6, 1.0 / 60.0, 30, 0.0, false, -1, 0.0, true, Layout::Lattice},
    {"pushes past the grid's range", 300, 3.0, 0.1, 0.5, 0, 0.0, 1e8, 1.0 / 60.0, 6, 1.0, false, -1, 0.0, true},
    {"two clusters far apart", 1500, 4.0, 0.1, 0.5, 0, 0.0, 0.8, 1.0 / 60.0, 20, 1.0, false, -1, 0.0, true,
     Layout::TwoClusters},
    {"far outlier", 500, 3.0, 0.1, 0.5, 0, 0.0, 0.5, 1.0 / 60.0, 20, 1.0, false, 3, 1e12, true},
    {"dt below the floor", 500, 3.0, 0.1, 0.5, 0, 0.0, 0.4, 1e-7, 20, 1.0, false, -1, 0.0, true},
    {"zero dt", 400, 3.0, 0.1, 0.5, 0, 0.0, 0.4, 0.0, 5, 1.0, false, -1, 0.0, true},
    {"negative dt", 400, 3.0, 0.1, 0.5, 0, 0.0, 0.4, -1.0 / 60.0, 10, 1.0, false, -1, 0.0, true},
    {"tiny world", 12, 1.0, 0.2, 0.6, 1, 1.5, 0.5, 1.0 / 60.0, 30, 1.0, true, -1, 0.0, true},
};

}  // namespace

// Each scene stepped with the plain loop, with the grid wherever it can run,
// and with the automatic choice; the three agree to the last bit.
static void grid_matches_all_pairs() {
    for (const Scene& s : kScenes) {
        const std::uint64_t seed = 0x5eed0000u + static_cast<std::uint64_t>(&s - kScenes);
        PhysicsWorld reference = build(s, PairSearch::AllPairs, seed);
        PhysicsWorld grid = build(s, PairSearch::Grid, seed);
        PhysicsWorld automatic = build(s, PairSearch::Automatic, seed);
        SceneRng g_ref(seed + 1), g_grid(seed + 1), g_auto(seed + 1);
        std::string grid_diff, auto_diff;
        int grid_steps = 0;
        std::size_t contacts = 0;
        for (int step = 0; step < s.steps && grid_diff.empty() && auto_diff.empty(); ++step) {
            drive(reference, s, g_ref, step);
            drive(grid, s, g_grid, step);
            drive(automatic, s, g_auto, step);
            reference.step(s.dt);
            grid.step(s.dt);
            automatic.step(s.dt);
            check(reference.last_pair_search() == PairSearch::AllPairs, std::string(s.name) + ": reference loop");
            grid_steps += grid.last_pair_search() == PairSearch::Grid;
            contacts += reference.contacts().size();
            const std::string where = " at step " + std::to_string(step);
            grid_diff = difference(reference, grid);
            if (!grid_diff.empty()) grid_diff += where;
            auto_diff = difference(reference, automatic);
            if (!auto_diff.empty()) auto_diff += where;
        }
        check(grid_diff.empty(), std::string(s.name) + ", grid: " + grid_diff);
        check(auto_diff.empty(), std::string(s.name) + ", automatic: " + auto_diff);
        check(contacts > 0, std::string(s.name) + ": the scene has contacts");
        check((grid_steps > 0) == s.grid_expected,
              std::string(s.name) + ": grid used in " + std::to_string(grid_steps) + " steps");
    }
}

// Automatic picks the plain loop for a small world and for a world where
// every body shares a few cells; the grid for a large spread-out one, however
// many non-finite bodies (which take no part) it holds.
static void automatic_choice() {
    struct Case {
        const char* name;
        int bodies;
        double spacing;
        int bad;  // bodies given an infinite position
        PairSearch want;
    };
    const Case cases[] = {
        {"small world", 40, 1.0, 0, PairSearch::AllPairs},
        {"large world", 2000, 1.0, 0, PairSearch::Grid},
        {"large world with a few infinities", 2000, 1.0, 3, PairSearch::Grid},
        {"large world with many infinities", 2000, 1.0, 40, PairSearch::Grid},
        {"large world in a few cells", 2000, 0.01, 0, PairSearch::AllPairs},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        const int side = static_cast<int>(std::cbrt(c.bodies)) + 1;
        for (int i = 0; i < c.bodies; ++i) {
            RigidBodyConfig b = RigidBodyConfig::dynamic(1.0, c.spacing * (i % side), c.spacing * (i / side % side),
                                                         c.spacing * (i / side / side));
            b.add_sphere(0.4);
            w.add_rigid_body(b);
        }
        for (int k = 0; k < c.bad; ++k) w.set_position(static_cast<Handle>(k * 31), {0.0, -kInf, 0.0});
        w.step(0.01);
        check(w.last_pair_search() == c.want, std::string("automatic choice: ") + c.name);
    }
}

// A body whose centre or radius is NaN or infinite meets nothing: with each
// pair search, every other body and every contact after each step are those
// of the same world with the bad bodies removed, wherever they stand in slot
// order and whether they are dynamic or static.
static void bad_bodies_touch_nothing() {
    struct Bad {
        const char* name;
        std::array<double, 3> position;
        double radius;
        bool is_static;
    };
    const Bad bads[] = {
        {"NaN x", {kNaN, 0.0, 0.0}, 0.3, false},           {"NaN z", {0.5, 0.0, kNaN}, 0.3, false},
        {"+inf y", {0.0, kInf, 0.0}, 0.3, false},          {"-inf x, static", {-kInf, 0.0, 0.0}, 0.3, true},
        {"infinite radius", {0.0, 0.0, 0.0}, kInf, false}, {"infinite radius, static", {0.0, 1.0, 0.0}, kInf, true},
        {"NaN radius", {0.0, 0.0, 0.0}, kNaN, false},
    };
    const Scene& pile = kScenes[0];
    const std::vector<Handle> bad_slots = {0, static_cast<Handle>(pile.bodies / 2),
                                           static_cast<Handle>(pile.bodies - 1)};
    for (const PairSearch search : {PairSearch::AllPairs, PairSearch::Grid}) {
        const std::string path = search == PairSearch::Grid ? "grid" : "all pairs";
        for (const Bad& bad : bads) {
            PhysicsWorld reference = build(pile, search, 77);
            PhysicsWorld world = build(pile, search, 77);
            for (const Handle h : bad_slots) {
                reference.remove_body(h);
                world.remove_body(h);
                RigidBodyConfig c = bad.is_static ? RigidBodyConfig::static_body(0.0, 0.0, 0.0)
                                                  : RigidBodyConfig::dynamic(1.0, 0.0, 0.0, 0.0);
                c.position = bad.position;
                c.add_sphere(bad.radius);
                check(world.add_rigid_body(c) == h, "the bad body takes the freed slot");
            }
            std::string diff;
            bool bad_contact = false;
            int grid_steps = 0;
            for (int step = 0; step < 15 && diff.empty(); ++step) {
                reference.step(pile.dt);
                world.step(pile.dt);
                grid_steps += world.last_pair_search() == PairSearch::Grid;
                for (const ContactResult& c : world.contacts())
                    for (const Handle h : bad_slots) bad_contact |= c.body_a == h || c.body_b == h;
                diff = difference(reference, world, bad_slots);
                if (!diff.empty()) diff += " at step " + std::to_string(step);
            }
            const std::string what = std::string(bad.name) + ", " + path;
            check(diff.empty(), what + ": " + diff);
            check(!bad_contact, what + ": a contact names a bad body");
            check(!reference.contacts().empty(), what + ": the scene has contacts");
            check((grid_steps > 0) == (search == PairSearch::Grid), what + ": the path asked for ran");
        }
    }
}

int main() {
    grid_matches_all_pairs();
    automatic_choice();
    bad_bodies_touch_nothing();
    return report();
}
