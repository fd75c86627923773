// LodSystem: level-of-detail tiers by distance to a focus point.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/services/lod.hpp"

namespace quorvindel::py {

namespace sv = quorvindel::services;

// Registers LodSystem, which assigns bodies to the named tiers by their distance to a focus point.
void register_lod(nb::module_& m) {
    using L = sv::LodSystem;
    // The first docstring line states the constructor signature, which is needed because the
    // __init__ below is a lambda.
    add_class<L>(m, "LodSystem",
                 "LodSystem(focus)\n\nLevel-of-Detail system for scaling simulation cost with camera distance.")
        .def(
            "__init__", [](L* self, Vec3 focus) { new (self) L(focus.get()); }, nb::arg("focus"))
        .def(
            "add_body", [](L& l, Vec3 position, double priority) { return l.add_body(position, priority); },
            nb::arg("position"), nb::arg("priority"), "Add a body to the LOD system. Returns its ID.")
        .def(
            "remove_body", [](L& l, U32 id) { l.remove_body(id); }, nb::arg("id"), "Remove a body.")
        .def(
            "update_position", [](L& l, U32 id, Vec3 position) { l.update_position(id, position); }, nb::arg("id"),
            nb::arg("position"), "Update a body's world position.")
        .def(
            "set_focus", [](L& l, Vec3 focus) { l.set_focus(focus); }, nb::arg("focus"),
            "Update the focus/camera position.")
        .def(
            "update_json", [](L& l) { return L::changes_json(l.update()); },
            "Update LOD tiers and return a list of changed bodies as JSON.")
        .def(
            "tier_for_body",
            [](const L& l, U32 id) -> std::optional<std::string> {
                // tier returns an optional; a known body yields its tier name as a new Python str,
                // an unknown ID yields None.
                if (auto t = l.tier(id)) return std::string(sv::lod_tier_name(*t));
                return std::nullopt;
            },
            nb::arg("id"), "Get the current LOD tier for a body as a string, or None if not found.")
        .def(
            "bodies_in_tier",
            [](const L& l, const std::string& tier) {
                // The tier name is parsed before any lookup; an unknown name raises ValueError
                // listing the four accepted names.
                auto t = sv::parse_lod_tier(tier);
                if (!t)
                    throw nb::value_error(
                        ("Unknown LOD tier '" + tier + "'. Use: Full, Reduced, Minimal, Frozen").c_str());
                return l.bodies_in_tier(*t);
            },
            nb::arg("tier"),
            "All body IDs in a specific tier.\n\n"
            "`tier` should be one of \"Full\", \"Reduced\", \"Minimal\", \"Frozen\".")
        .def(
            "tier_counts",
            [](const L& l) {
                // tier_counts holds four counts indexed by tier.
                auto c = l.tier_counts();
                // The tuple keeps the array's index order, which the docstring gives as full,
                // reduced, minimal, frozen.
                return std::make_tuple(c[0], c[1], c[2], c[3]);
            },
            "Tier distribution counts as `(full, reduced, minimal, frozen)`.")
        .def(
            "distance_to_focus", [](const L& l, U32 id) { return l.distance_to_focus(id); }, nb::arg("id"),
            "Get distance to focus for a body, or None.")
        .def(
            "substeps_for_body", [](const L& l, U32 id) { return l.substeps_for(id); }, nb::arg("id"),
            "Get the substep count for a body.")
        .def("body_count", &L::body_count, "Number of bodies.");
}

}  // namespace quorvindel::py
