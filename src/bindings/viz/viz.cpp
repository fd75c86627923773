// The viz submodule: colour scales, camera and scene descriptions, stress and
// streamline tools, mesh generators and the software rasterizer.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "bindings/viz/viz_parts.hpp"

namespace quorvindel::py {

// Unwraps each U32 argument with get() into a plain vector of the same length and order. reserve
// sizes the output once, and an empty input gives an empty vector.
std::vector<std::uint32_t> u32_list(const std::vector<U32>& v) {
    std::vector<std::uint32_t> out;
    out.reserve(v.size());
    for (const U32& x : v) out.push_back(x.get());
    return out;
}

// Builds the viz submodule and runs every bind step in the order viz_parts.hpp declares them, so
// ColormapKind exists before PyColormap, whose constructor takes it. Only then is the finished
// submodule attached to m.
void register_viz_module(nb::module_& m) {
    nb::module_ sub = new_submodule("viz");
    bind_viz_colormap_kind(sub);
    bind_viz_colormap(sub);
    bind_viz_camera(sub);
    bind_viz_material(sub);
    bind_viz_mesh_renderer(sub);
    bind_viz_particle_renderer(sub);
    bind_viz_transfer_point(sub);
    bind_viz_transfer_function(sub);
    bind_viz_volume_renderer(sub);
    bind_viz_scene_node(sub);
    bind_viz_light(sub);
    bind_viz_scene_graph(sub);
    bind_viz_tone_mapping(sub);
    bind_viz_post_processor(sub);
    bind_viz_stress(sub);
    bind_viz_streamline(sub);
    bind_viz_debug_overlay(sub);
    bind_viz_functions(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
