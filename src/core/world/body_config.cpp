/*
 * Builds RigidBodyConfig values before they enter a world. dynamic sets only the mass and
 * position. static_body marks the body static and unable to sleep, and leaves its mass at 0. The
 * three adders check their sizes and then append a ColliderShape, and repr writes a one-line
 * summary.
 */
#include "core/world/body_config.hpp"

#include <stdexcept>

#include "common/number_format.hpp"

namespace quorvindel::world {

RigidBodyConfig RigidBodyConfig::dynamic(double mass, double x, double y, double z) {
    RigidBodyConfig c;
    c.mass = mass;
    c.position = {x, y, z};
    return c;
}

RigidBodyConfig RigidBodyConfig::static_body(double x, double y, double z) {
    RigidBodyConfig c;
    c.position = {x, y, z};
    c.is_static = true;
    c.can_sleep = false;
    return c;
}

void RigidBodyConfig::add_sphere(double radius) {
    // The check runs before push_back, so a call that throws leaves shapes unchanged.
    if (radius <= 0.0) throw std::invalid_argument("radius must be positive");
    shapes.push_back(ColliderShape::sphere(radius));
}

void RigidBodyConfig::add_box(double hx, double hy, double hz) {
    if (hx <= 0.0 || hy <= 0.0 || hz <= 0.0) throw std::invalid_argument("half-extents must be positive");
    shapes.push_back(ColliderShape::box(hx, hy, hz));
}

void RigidBodyConfig::add_capsule(double radius, double half_height) {
    if (radius <= 0.0 || half_height <= 0.0) throw std::invalid_argument("radius and half_height must be positive");
    shapes.push_back(ColliderShape::capsule(radius, half_height));
}

// Only mass, position, the shape count and is_static are written; the tag, the velocities, the
// orientation and the material values are left out.
std::string RigidBodyConfig::repr() const {
    std::string s = "RigidBodyConfig(mass=";
    fmt::append_plain(s, mass);
    s += ", position=";
    s += fmt::repr_vec(position);
    s += ", shapes=";
    s += std::to_string(shapes.size());
    s += ", is_static=";
    s += fmt::boolean(is_static);
    s += ')';
    return s;
}

}  // namespace quorvindel::world
