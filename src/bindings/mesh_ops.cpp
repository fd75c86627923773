#include "bindings/geometry_hooks.hpp"

namespace quorvindel::py {

// PyCsg, PyPointCloud, PyGeometryTransform, PyMeshQuality: not built yet.
void register_geometry_csg(nanobind::module_& sub) { (void)sub; }
void register_geometry_point_cloud(nanobind::module_& sub) { (void)sub; }
void register_geometry_transform(nanobind::module_& sub) { (void)sub; }
void register_geometry_mesh_quality(nanobind::module_& sub) { (void)sub; }

}  // namespace quorvindel::py
