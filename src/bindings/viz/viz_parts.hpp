// Registration steps of the viz submodule, one per class, called in the
// submodule's order by register_viz_module.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

void bind_viz_colormap_kind(nb::module_& sub);
void bind_viz_colormap(nb::module_& sub);
void bind_viz_camera(nb::module_& sub);
void bind_viz_material(nb::module_& sub);
void bind_viz_mesh_renderer(nb::module_& sub);
void bind_viz_particle_renderer(nb::module_& sub);
void bind_viz_transfer_point(nb::module_& sub);
void bind_viz_transfer_function(nb::module_& sub);
void bind_viz_volume_renderer(nb::module_& sub);
void bind_viz_scene_node(nb::module_& sub);
void bind_viz_light(nb::module_& sub);
void bind_viz_scene_graph(nb::module_& sub);
void bind_viz_tone_mapping(nb::module_& sub);
void bind_viz_post_processor(nb::module_& sub);
void bind_viz_stress(nb::module_& sub);      // StressTensor, StressVisOutput, PyStressVisualizer
void bind_viz_streamline(nb::module_& sub);  // Streamline, PyStreamlineTracer
void bind_viz_debug_overlay(nb::module_& sub);
void bind_viz_functions(nb::module_& sub);  // hsv_to_rgb, compute_normals_from_mesh, generate_*

// A sequence of exactly N integers, each from 0 to `max`: ValueError for
// another length, OverflowError for a negative or too large value.
template <std::size_t N>
std::array<std::uint32_t, N> u32_array(const std::vector<U32>& v, std::uint32_t max) {
    if (v.size() != N) throw_sequence_length(N, v.size());
    std::array<std::uint32_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = v[i].get();
        if (out[i] > max) throw_int_fault(IntFault::TooLarge);
    }
    return out;
}

// A list of unsigned 32-bit integers (OverflowError for a negative or too
// large element).
std::vector<std::uint32_t> u32_list(const std::vector<U32>& v);

}  // namespace quorvindel::py
