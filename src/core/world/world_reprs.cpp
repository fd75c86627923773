// The reprs of the primary world's records: its configuration, a contact and
// the world itself (RigidBodyConfig's is with its builders).
#include <string>

#include "common/number_format.hpp"
#include "core/world/physics_world.hpp"
#include "core/world/sim_config.hpp"

namespace quorvindel::world {

namespace {

// "(x, y, z)" with each component to `precision` decimals.
void append_fixed_triple(std::string& s, const Vec3& v, int precision) {
    s += '(';
    fmt::append_fixed(s, v[0], precision);
    s += ", ";
    fmt::append_fixed(s, v[1], precision);
    s += ", ";
    fmt::append_fixed(s, v[2], precision);
    s += ')';
}

}  // namespace

std::string SimConfig::repr() const {
    std::string s = "SimConfig(gravity=";
    append_fixed_triple(s, gravity, 3);
    s += ", solver_iterations=";
    s += std::to_string(solver_iterations);
    s += ')';
    return s;
}

std::string ContactResult::repr() const {
    std::string s = "ContactResult(bodies=(";
    s += std::to_string(body_a);
    s += ", ";
    s += std::to_string(body_b);
    s += "), depth=";
    fmt::append_fixed(s, depth, 4);
    s += ", impulse=";
    fmt::append_fixed(s, impulse, 4);
    s += ')';
    return s;
}

std::string PhysicsWorld::repr() const {
    std::string s = "PhysicsWorld(bodies=";
    s += std::to_string(body_count());
    s += ", time=";
    fmt::append_fixed(s, time_, 3);
    s += ", gravity=";
    append_fixed_triple(s, config_.gravity, 2);
    s += ')';
    return s;
}

}  // namespace quorvindel::world
