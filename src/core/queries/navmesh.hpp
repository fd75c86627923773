// A triangle navigation mesh walked on in the XZ plane: point location,
// neighbour links across shared edges, A* over triangles with edges blocked
// by circular obstacles, and string pulling through the crossed edges.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::queries {

enum class NavError : std::uint8_t { NoPathFound, StartOutsideMesh, GoalOutsideMesh, EmptyMesh };

const char* nav_error_message(NavError e);

// A failed search; reaches Python as ValueError with the case's message.
struct NavSearchError : std::invalid_argument {
    explicit NavSearchError(NavError e) : std::invalid_argument(nav_error_message(e)), kind(e) {}
    NavError kind;
};

struct Path {
    std::vector<Vec3> waypoints;
    double length = 0.0;
};

// One crossed edge: the 3-D positions of its two vertices.
struct Portal {
    Vec3 first{};
    Vec3 second{};
};

// An obstacle disc in the XZ plane.
struct Obstacle {
    double cx = 0.0, cz = 0.0, radius = 0.0;
};

class NavMesh {
public:
    // Links triangles that share an edge with exactly one other triangle.
    // Vertex indices are not checked here; a search that reaches a triangle
    // naming a missing vertex throws std::invalid_argument.
    static NavMesh from_triangles(std::vector<Vec3> vertices, std::vector<std::array<std::uint32_t, 3>> triangles);

    std::size_t vertex_count() const { return vertices_.size(); }
    std::size_t triangle_count() const { return triangles_.size(); }
    const std::vector<std::array<std::int32_t, 3>>& neighbors() const { return neighbors_; }

    // First triangle containing the point in XZ (1e-8 barycentric tolerance).
    std::optional<std::size_t> find_triangle(const Vec3& point) const;
    // Throws NavSearchError on failure.
    Path find_path(const Vec3& start, const Vec3& goal, const std::vector<Obstacle>& obstacles,
                   double agent_radius) const;

private:
    const Vec3& corner(std::size_t tri, int k) const;
    Vec3 centroid(std::size_t tri) const;

    std::vector<Vec3> vertices_;
    std::vector<std::array<std::uint32_t, 3>> triangles_;
    // Slot k: the triangle across the edge opposite corner k, or -1.
    std::vector<std::array<std::int32_t, 3>> neighbors_;
};

// String pulling through the portals in the XZ plane, starting at apex.
std::vector<Vec3> funnel_smooth(const Vec3& apex, const std::vector<Portal>& portals);
// Sum of the 3-D segment lengths (0 for fewer than two waypoints).
double compute_path_length(const std::vector<Vec3>& waypoints);

// {"waypoints":[[x,y,z],...],"length":L}, compact.
std::string path_json(const Path& path);

}  // namespace quorvindel::queries
