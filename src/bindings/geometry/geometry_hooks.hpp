// Registration steps of the geometry submodule that the mesh operations
// (booleans, point clouds, transforms, quality) fill in. register_geometry_module
// calls each at its place in the submodule's class order; PyTriangleMesh is
// registered before any of them.
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

void register_geometry_csg(nanobind::module_& sub);           // PyCsg
void register_geometry_point_cloud(nanobind::module_& sub);   // PyPointCloud
void register_geometry_transform(nanobind::module_& sub);     // PyGeometryTransform
void register_geometry_mesh_quality(nanobind::module_& sub);  // PyMeshQuality

}  // namespace quorvindel::py
