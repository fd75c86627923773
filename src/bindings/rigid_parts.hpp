// The rigid submodule's binding files, called in registration order by
// register_rigid_module, and the property helpers they share.
#pragma once

#include <array>

#include "bindings/convert.hpp"

namespace quorvindel::py {

void register_rigid_bodies(nb::module_& m);   // PyShapeType ... PyRayResult
void register_rigid_joints(nb::module_& m);   // PyJointType, PyJoint, PyJointSet
void register_rigid_world(nb::module_& m);    // PyWorld, PyPipelineConfig, PyPhysicsPipeline
void register_rigid_sleep(nb::module_& m);    // WakeReason ... PyBatchForce, compute_island_stats

// A read-write [x, y, z] property: the getter returns a new list, the setter
// wants exactly three numbers (ValueError otherwise).
template <class C>
void vec3_property(nb::class_<C>& cls, const char* name, std::array<double, 3> C::*member,
                   const char* doc = nullptr) {
    auto get = [member](const C& c) { return c.*member; };
    auto set = [member](C& c, Vec3 v) { c.*member = v.get(); };
    if (doc)
        cls.def_prop_rw(name, get, set, doc);
    else
        cls.def_prop_rw(name, get, set);
}

// A read-write unsigned 32-bit property (OverflowError for a negative or too
// large value).
template <class C>
void u32_property(nb::class_<C>& cls, const char* name, std::uint32_t C::*member, const char* doc) {
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; }, [member](C& c, U32 v) { c.*member = v.get(); },
        doc);
}

}  // namespace quorvindel::py
