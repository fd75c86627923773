/*
 * Builds colliders and bodies and derives values from them. The collider factories fill in shape,
 * extents and a radius, and volume computes from those fields case by case per shape. Bodies
 * report speed and kinetic energy from their velocity. The repr functions give fixed text forms,
 * with numbers written through the shared formatting helpers.
 */
#include "core/rigid/body.hpp"

#include <cmath>

#include "common/number_format.hpp"
#include "common/numeric.hpp"

namespace quorvindel::rigid {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kFourThirdsPi = 4.1887902047863905;

double sphere_volume(double r) { return kFourThirdsPi * (r * r * r); }
}  // namespace

const char* shape_name(ShapeType s) {
    switch (s) {
        case ShapeType::Sphere: return "Sphere";
        case ShapeType::Box: return "Box";
        case ShapeType::Capsule: return "Capsule";
        case ShapeType::ConvexHull: return "ConvexHull";
        case ShapeType::TriMesh: return "TriMesh";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

Collider Collider::sphere(double radius, double friction, double restitution) {
    Collider c;
    // All three extents equal the radius.
    c.half_extents = {radius, radius, radius};
    c.radius = radius;
    c.friction = friction;
    c.restitution = restitution;
    return c;
}

Collider Collider::box(double hx, double hy, double hz) {
    Collider c;
    c.shape = ShapeType::Box;
    c.half_extents = {hx, hy, hz};
    // A NaN extent is passed over; three NaNs give NaN.
    c.radius = num::min_ignore_nan(num::min_ignore_nan(hx, hy), hz);
    return c;
}

Collider Collider::capsule(double radius, double half_height) {
    Collider c;
    c.shape = ShapeType::Capsule;
    // The capsule keeps its half-height in the second extent, where volume reads it.
    c.half_extents = {radius, half_height, 0.0};
    c.radius = radius;
    return c;
}

double Collider::volume() const {
    switch (shape) {
        case ShapeType::Sphere: return sphere_volume(radius);
        // Full edges are twice the half extents, hence the 8: half extents 1, 2 and 3 give 48.
        case ShapeType::Box: return 8.0 * half_extents[0] * half_extents[1] * half_extents[2];
        case ShapeType::Capsule: {
            // Two hemispheres plus the cylinder of height 2h.
            const double r = radius, h = half_extents[1];
            // With r = 1 and h = 1 this gives about 4.18879 + 6.28319 = 10.47198.
            return sphere_volume(r) + kPi * (r * r) * (2.0 * h);
        }
        case ShapeType::ConvexHull:
        // These shapes have no volume formula here and return 0.
        case ShapeType::TriMesh: return 0.0;
    }
    return 0.0;
}

std::string Collider::repr() const {
    std::string s = "PyCollider(shape=";
    s += shape_name(shape);
    s += ", radius=";
    fmt::append_plain(s, radius);
    s += ')';
    return s;
}

RigidBody RigidBody::static_body(std::uint32_t handle, const Vec3& position) {
    RigidBody b;
    b.handle = handle;
    // A mass of 0 together with is_static makes kinetic_energy return 0 for this body.
    b.mass = 0.0;
    b.position = position;
    b.is_static = true;
    return b;
}

double RigidBody::speed() const {
    const Vec3& v = velocity;
    // A velocity of (3, 4, 0) gives 5.
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double RigidBody::kinetic_energy() const {
    // A non-positive mass also gives 0, for example a mass of -1 on a body that is not static.
    if (is_static || mass <= 0.0) return 0.0;
    const Vec3& v = velocity;
    // Mass 2 moving at (3, 4, 0) gives 0.5 · 2 · 25 = 25.
    return 0.5 * mass * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

std::string RigidBody::repr() const {
    std::string s = "PyRigidBody(handle=" + std::to_string(handle) + ", mass=";
    fmt::append_plain(s, mass);
    s += ", pos=" + fmt::repr_vec(position) + ')';
    return s;
}

std::string RayResult::repr() const {
    std::string s = "PyRayResult(handle=" + std::to_string(handle) + ", distance=";
    // The distance prints with four decimals, so 1.5 gives 1.5000.
    fmt::append_fixed(s, distance, 4);
    s += ')';
    return s;
}

std::string Contact::repr() const {
    std::string s = "PyContact(a=" + std::to_string(body_a) + ", b=" + std::to_string(body_b) + ", depth=";
    fmt::append_fixed(s, depth, 4);
    s += ')';
    return s;
}

}  // namespace quorvindel::rigid
