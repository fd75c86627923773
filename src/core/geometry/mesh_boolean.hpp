// Union, intersection and difference of two triangle meshes by whole
// triangles: a triangle is kept or dropped by the generalized winding number
// of its centroid with respect to the other mesh; no triangle is split.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::geometry {

enum class BooleanOp : std::uint8_t { Union = 0, Intersection = 1, Difference = 2 };

// Plain record of a mesh: vertices copied, every complete index triple one
// triangle (a trailing incomplete group is dropped; numbers are not checked).
SimpleMesh mesh_to_simple(const TriangleMesh& mesh);

// Throws std::invalid_argument naming the first triangle that names a missing
// vertex; `which` names the mesh in the message.
void check_triangles(const SimpleMesh& mesh, const char* which);

// Generalized winding number of p: the sum of the triangles' signed solid
// angles (Van Oosterom and Strackee) over 4 pi. Triangles with a corner closer
// than 1e-10 to p are skipped.
double winding_number(const SimpleMesh& mesh, const Vec3& p);

// One flag per triangle of `mesh`: |winding number of its centroid with
// respect to `other`| > 0.5 (NaN gives false).
std::vector<bool> classify_triangles(const SimpleMesh& mesh, const SimpleMesh& other);

// Appends every vertex of `mesh` to `out`, then the triangles whose flag is
// `wanted`, renumbered.
void collect_triangles(const SimpleMesh& mesh, const std::vector<bool>& flags, bool wanted, SimpleMesh& out);

// Merges every vertex into the first kept vertex closer than `tolerance`
// (squared distances, strict) and renumbers the triangles.
void weld_vertices(SimpleMesh& mesh, double tolerance);

// Drops vertices that no triangle names, keeping the order of the others.
void remove_unused_vertices(SimpleMesh& mesh);

// A op B. Both meshes must name existing vertices only (check_triangles).
SimpleMesh mesh_boolean(const SimpleMesh& a, const SimpleMesh& b, BooleanOp op);

}  // namespace quorvindel::geometry
