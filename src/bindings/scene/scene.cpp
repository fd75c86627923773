// SceneDescription and SceneBuilder.
#include <optional>
#include <stdexcept>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/scene/scene.hpp"

namespace quorvindel::py {

namespace {

using scene::SceneBuilder;
using scene::SceneDescription;

// The Python face of the builder: holds the core builder until build() takes
// it; every later call is refused.
struct PySceneBuilder {
    // Holds the core builder until build() moves its result out; empty afterwards.
    std::optional<SceneBuilder> builder;

    // Every fluent method goes through here, so once build() has emptied the optional, each later
    // call, including a second build(), raises RuntimeError instead of touching a moved-from
    // builder.
    SceneBuilder& open() {
        if (!builder) throw std::runtime_error("SceneBuilder already consumed");
        return *builder;
    }
};

}  // namespace

void register_scene(nb::module_& m) {
    auto desc =
        add_class<SceneDescription>(m, "SceneDescription", "A complete scene description (bodies + constraints).");
    // SceneDescription gets no __init__ here; Python obtains one from from_json or from
    // SceneBuilder.build.
    no_constructor(desc);
    // from_json is static and any error from the core parser reaches Python as an exception.
    desc.def_static(
            "from_json", [](std::string_view json) { return SceneDescription::from_json(json); }, nb::arg("json"),
            "Load a scene from a JSON string.\n\n"
            "Non-finite numbers cannot be read back: they are written as null.")
        .def("to_json", &SceneDescription::to_json,
             "Export this scene as a JSON string.\n\nNon-finite numbers are written as null.")
        .def(
            "body_count", [](const SceneDescription& d) { return static_cast<std::uint64_t>(d.bodies.size()); },
            "Number of bodies in the scene.")
        .def("static_body_count", &SceneDescription::static_body_count, "Number of static bodies.")
        .def("dynamic_body_count", &SceneDescription::dynamic_body_count, "Number of dynamic bodies.")
        .def(
            "constraint_count",
            [](const SceneDescription& d) { return static_cast<std::uint64_t>(d.constraints.size()); },
            "Number of constraints.")
        .def("summary", &SceneDescription::summary, "A human-readable summary of the scene.")
        .def("body_ids", &SceneDescription::body_ids, "All body IDs in the scene.");

    // The Python class SceneBuilder wraps PySceneBuilder, not the core builder directly, so the
    // consumed state can be tracked.
    auto builder = add_class<PySceneBuilder>(m, "SceneBuilder", "Fluent builder for constructing a SceneDescription.");
    builder
        .def(
            "__init__",
            [](PySceneBuilder* self, std::string name) { new (self) PySceneBuilder{SceneBuilder(std::move(name))}; },
            nb::arg("name"), "Fluent builder for constructing a SceneDescription.")
        .def(
            "with_gravity",
            [](PySceneBuilder& b, double gx, double gy, double gz) { b.open().set_gravity({gx, gy, gz}); },
            nb::arg("gx"), nb::arg("gy"), nb::arg("gz"), "Set the gravity vector.")
        .def(
            "with_dt", [](PySceneBuilder& b, double dt) { b.open().set_dt(dt); }, nb::arg("dt"),
            "Set the simulation time step.\n\nAny value is kept; a non-finite one is written as null in the JSON.")
        .def(
            "add_sphere",
            [](PySceneBuilder& b, std::string id, double x, double y, double z, double radius, bool is_static) {
                // The Python signature puts radius before is_static, while the core call takes
                // is_static before radius; the lambda reorders them, so keep both orders in mind
                // when changing either.
                b.open().add_sphere(std::move(id), {x, y, z}, is_static, radius);
            },
            nb::arg("id"), nb::arg("x"), nb::arg("y"), nb::arg("z"), nb::arg("radius"), nb::arg("is_static"),
            "Add a sphere body (static or dynamic).")
        .def(
            "add_ground_plane", [](PySceneBuilder& b, std::string id) { b.open().add_ground_plane(std::move(id)); },
            nb::arg("id"), "Add a ground plane (static, facing +Y).")
        .def(
            "build",
            [](PySceneBuilder& b) {
                // take() moves the description out first; if it throws, the reset below is skipped
                // and the builder stays usable.
                SceneDescription d = b.open().take();
                // Emptying the optional is what makes open() refuse every later call.
                b.builder.reset();
                return d;
            },
            "Build and return the completed scene description.");
}

}  // namespace quorvindel::py
