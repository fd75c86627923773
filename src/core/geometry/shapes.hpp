// Analytic primitives centred at the origin and the box hull of a point set.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::geometry {

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule, Cylinder, Cone, Torus };

// One primitive with its dimensions, stored unchanged (zero and negative
// values go into the closed-form formulas as they are). Capsules, cylinders,
// cones and tori have their axis along y.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    double a = 0.0;  // radius; box: hx; torus: ring radius R
    double b = 0.0;  // half height; box: hy; torus: tube radius r
    double c = 0.0;  // box: hz

    static Shape sphere(double r) { return {ShapeKind::Sphere, r, 0.0, 0.0}; }
    static Shape box(double hx, double hy, double hz) { return {ShapeKind::Box, hx, hy, hz}; }
    static Shape capsule(double r, double h) { return {ShapeKind::Capsule, r, h, 0.0}; }
    static Shape cylinder(double r, double h) { return {ShapeKind::Cylinder, r, h, 0.0}; }
    static Shape cone(double r, double h) { return {ShapeKind::Cone, r, h, 0.0}; }
    static Shape torus(double major, double minor) { return {ShapeKind::Torus, major, minor, 0.0}; }

    double volume() const;
    double surface_area() const;
    Vec3 half_extents() const;
    // (-half extents, +half extents).
    std::pair<Vec3, Vec3> aabb() const;
};

// The axis-aligned bounding box of a point set as 8 corners and 12 inward
// wound triangles (empty for no points).
struct BoxHull {
    std::vector<Vec3> vertices;
    std::vector<std::uint64_t> faces;

    static BoxHull from_points(const std::vector<Vec3>& points);

    double volume() const;
    double surface_area() const;
    // Bounding-sphere test: centroid of the vertices and the largest vertex
    // distance as radius; touching spheres do not overlap.
    bool gjk_overlap(const BoxHull& other) const;
};

}  // namespace quorvindel::geometry
