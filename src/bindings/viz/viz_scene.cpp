// PyCamera, the viz PyMaterial, PyLight, PySceneNode and PySceneGraph.
#include <string>

#include "bindings/common/bindings.hpp"
#include "bindings/viz/viz_parts.hpp"
#include "core/viz/camera.hpp"
#include "core/viz/mesh_renderer.hpp"

namespace quorvindel::py {

namespace viz = quorvindel::viz;

void bind_viz_camera(nb::module_& sub) {
    auto cls = add_class<viz::Camera>(sub, "PyCamera", "Look-at camera with orbit, pan and zoom controls.");
    cls.def(
        "__init__",
        [](viz::Camera* self, Vec3 position, Vec3 target) {
            // Construction goes through look_from with the unwrapped position and target, rather
            // than setting fields directly.
            new (self) viz::Camera(viz::Camera::look_from(position.get(), target.get()));
        },
        nb::arg("position"), nb::arg("target"));
    // Example: from (0, 5, 10) towards the origin, the distance is sqrt(125), about 11.18, and
    // view_direction is about (0, -0.447, -0.894).
    cls.def_static("default_perspective", &viz::Camera::default_perspective,
                   "Camera at (0, 5, 10) looking at the origin.");
    // The 1.5 rad pitch limit stays below pi/2 (about 1.571), so orbiting never reaches the
    // straight-up or straight-down pose.
    cls.def("orbit", &viz::Camera::orbit, nb::arg("delta_yaw"), nb::arg("delta_pitch"),
            "Rotate about the target (radians, +y up); the pitch stays within [-1.5, 1.5].");
    cls.def(
        "pan", [](viz::Camera& c, Vec3 offset) { c.pan(offset.get()); }, nb::arg("offset"),
        "Move position and target by offset.");
    // Example: at distance 10, zoom(0.5) leaves a distance of 5 and zoom(2) a distance of 20.
    cls.def("zoom", &viz::Camera::zoom, nb::arg("factor"), "Scale the distance to the target by factor.");
    // Unlike pan, look_at moves only the target, so both the distance and the view direction
    // change.
    cls.def(
        "look_at", [](viz::Camera& c, Vec3 target) { c.look_at(target.get()); }, nb::arg("target"),
        "Set the target; the position stays.");
    // When position and target coincide, the fixed [0, 0, -1] is returned instead of dividing by
    // zero.
    cls.def("view_direction", &viz::Camera::view_direction,
            "Unit vector from position to target; [0, 0, -1] when they coincide.");
    cls.def("distance_to_target", &viz::Camera::distance_to_target, "Distance from position to target (m).");
}

void bind_viz_material(nb::module_& sub) {
    auto cls = add_class<viz::Material>(sub, "PyMaterial", "Surface material: base colour and optional colormap.");
    cls.def(
        "__init__",
        [](viz::Material* self, Vec4 base_color) {
            // Construction goes through with_color; the static presets below are the other ways to
            // get a material.
            new (self) viz::Material(viz::Material::with_color(base_color.get()));
        },
        nb::arg("base_color"));
    cls.def_static("red", &viz::Material::red, "Base colour (1, 0, 0, 1).");
    cls.def_static("blue", &viz::Material::blue, "Base colour (0, 0.3, 1, 1).");
    cls.def_static("silver", &viz::Material::silver, "Metallic base colour (0.8, 0.8, 0.8, 1).");
}

void bind_viz_light(nb::module_& sub) {
    auto cls = add_class<viz::Light>(sub, "PyLight", "Point or directional light.");
    // PyLight has no __init__ here, so from Python a light comes from point or directional.
    no_constructor(cls);
    cls.def_static(
        "point",
        [](Vec3 position, Vec3 color, double intensity) {
            // Position, colour and direction are unwrapped from Vec3 before the factory runs;
            // intensity is passed as given.
            return viz::Light::point(position.get(), color.get(), intensity);
        },
        nb::arg("position"), nb::arg("color"), nb::arg("intensity"), "Point light at position.");
    cls.def_static(
        "directional",
        [](Vec3 direction, Vec3 color, double intensity) {
            return viz::Light::directional(direction.get(), color.get(), intensity);
        },
        nb::arg("direction"), nb::arg("color"), nb::arg("intensity"), "Directional light along direction.");
}

void bind_viz_scene_node(nb::module_& sub) {
    auto cls = add_class<viz::SceneNode>(sub, "PySceneNode", "Labelled scene node with a transform.");
    no_constructor(cls);
    // The label is moved into the node, and id is passed through as given.
    cls.def_static(
        "identity", [](U32 id, std::string label) { return viz::SceneNode::identity(id, std::move(label)); },
        nb::arg("id"), nb::arg("label"), "Visible node with the identity transform.");
}

void bind_viz_scene_graph(nb::module_& sub) {
    auto cls = add_class<viz::SceneGraph>(sub, "PySceneGraph",
                                          "Hierarchical scene graph managing nodes, meshes, particles and lights.");
    cls.def(nb::init<>(),
            "An empty graph. The graph is flat: no operation sets a node's parent, so every node is a root.");
    // Example: the first three add_node calls on a new graph return 0, 1 and 2.
    cls.def("add_node", &viz::SceneGraph::add_node, nb::arg("label"),
            "Append a visible node; returns its id (counting up from 0).");
    cls.def(
        "add_mesh",
        [](viz::SceneGraph& g, U32 node_id, const viz::MeshRenderer& mesh) {
            // The lambda appends a (node id, mesh copy) entry straight to meshes without looking
            // the id up in nodes. A later change to the Python mesh does not reach the stored
            // copy.
            g.meshes.emplace_back(node_id.get(), mesh);
        },
        nb::arg("node_id"), nb::arg("mesh"), "Attach a copy of a mesh renderer to a node id.");
    cls.def(
        "add_particles",
        [](viz::SceneGraph& g, U32 node_id, const viz::ParticleRenderer& particles) {
            // As in add_mesh, the particle renderer is copied and the id is stored unchecked.
            g.particles.emplace_back(node_id.get(), particles);
        },
        nb::arg("node_id"), nb::arg("particles"), "Attach a copy of a particle renderer to a node id.");
    cls.def(
        "add_light", [](viz::SceneGraph& g, const viz::Light& light) { g.lights.push_back(light); }, nb::arg("light"),
        "Add a copy of a light.");
    cls.def(
        "set_visible", [](viz::SceneGraph& g, U32 node_id, bool visible) { g.set_visible(node_id, visible); },
        nb::arg("node_id"), nb::arg("visible"), "Show or hide a node; an unknown id does nothing.");
    cls.def(
        "set_translation",
        [](viz::SceneGraph& g, U32 node_id, Vec3 translation) {
            // The id is converted to a plain std::uint32_t before the call, and the translation is
            // unwrapped from Vec3.
            const std::uint32_t id = node_id;
            g.set_translation(id, translation.get());
        },
        nb::arg("node_id"), nb::arg("translation"), "Set a node's translation; an unknown id does nothing.");
    cls.def("node_count", [](const viz::SceneGraph& g) { return g.nodes.size(); }, "Number of nodes.");
    // Example: nodes 0, 1 and 2 with node 1 hidden give [0, 2].
    cls.def("traverse_visible", &viz::SceneGraph::traverse_visible, "Ids of the visible nodes, in node order.");
}

}  // namespace quorvindel::py
