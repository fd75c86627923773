// The rigid submodule's binding files, called in registration order by
// register_rigid_module, and the property helpers they share.
#pragma once

#include <array>
#include <string>
#include <type_traits>
#include <utility>
#include <optional>

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

void register_rigid_bodies(nb::module_& m);  // PyShapeType ... PyRayResult
void register_rigid_joints(nb::module_& m);  // PyJointType, PyJoint, PyJointSet
void register_rigid_world(nb::module_& m);   // PyWorld, PyPipelineConfig, PyPhysicsPipeline
void register_rigid_sleep(nb::module_& m);   // WakeReason ... PyBatchForce, compute_island_stats

// A read-write [x, y, z] property: the getter returns a new list, the setter
// wants exactly three numbers (ValueError otherwise).
template <class C>
void vec3_property(nb::class_<C>& cls, const char* name, std::array<double, 3> C::* member, const char* doc = nullptr) {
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
void u32_property(nb::class_<C>& cls, const char* name, std::uint32_t C::* member, const char* doc) {
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; }, [member](C& c, U32 v) { c.*member = v.get(); }, doc);
}

// The methods a body or joint set shares: add (copy in, new handle), get
// (copy out or None), remove, len, is_empty and the copied list `all_name`.
template <class Set>
void handle_list_methods(nb::class_<Set>& cls, const char* record_name, const char* plural, const char* add_doc,
                         const char* all_name) {
    using Record = std::remove_cvref_t<decltype(std::declval<const Set&>().items().front())>;
    const std::string rn = record_name, rns = plural;
    cls.def(nb::init<>());
    cls.def("add", [](Set& s, const Record& r) { return s.add(r); }, nb::arg(record_name), add_doc);
    cls.def(
        "get",
        [](const Set& s, U32 handle) -> std::optional<Record> {
            if (const Record* r = s.get(handle)) return *r;
            return std::nullopt;
        },
        nb::arg("handle"), ("Return a copy of the " + rn + " with this handle, or None.").c_str());
    cls.def(
        "remove", [](Set& s, U32 handle) { return s.remove(handle); }, nb::arg("handle"),
        ("Remove the " + rn + " with this handle. Returns whether one was removed.").c_str());
    cls.def("len", &Set::len, ("Number of " + rns + ".").c_str());
    cls.def("is_empty", &Set::is_empty, ("Whether the set holds no " + rns + ".").c_str());
    cls.def(all_name, [](const Set& s) { return s.items(); }, ("Copies of all " + rns + ", in storage order.").c_str());
    cls.def("__repr__", &Set::repr);
}

}  // namespace quorvindel::py
