// Registration steps of the geometry submodule's own classes, one per binding
// file, called in order by register_geometry_module.
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

void register_geometry_shapes(nb::module_& sub);        // PyShape, PyConvexHull
void register_geometry_mesh(nb::module_& sub);          // PyTriangleMesh
void register_geometry_heightfield(nb::module_& sub);   // PyHeightfield
void register_geometry_spatial_hash(nb::module_& sub);  // PySpatialHash
void register_geometry_bvh(nb::module_& sub);           // PyAabb, PyBvhNode, PyBvh

}  // namespace quorvindel::py
