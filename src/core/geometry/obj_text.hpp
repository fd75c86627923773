// Wavefront OBJ text for triangle meshes, held in memory. The writer emits
// vertex, normal and face lines; the reader understands vertex and face lines
// and ignores everything else.
#pragma once

#include <string>
#include <string_view>

#include "core/geometry/triangle_mesh.hpp"

namespace quorvindel::geometry {

std::string mesh_to_obj(const TriangleMesh& mesh);
// Never fails: unreadable numbers and lines are skipped; face numbers are
// not checked against the vertices. Normals are computed.
TriangleMesh obj_to_mesh(std::string_view text);

}  // namespace quorvindel::geometry
