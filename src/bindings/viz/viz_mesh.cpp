// PyMeshRenderer and the mesh functions of the viz submodule.
#include <tuple>

#include "bindings/common/bindings.hpp"
#include "bindings/viz/viz_parts.hpp"
#include "core/viz/mesh_renderer.hpp"
#include "core/viz/mesh_tools.hpp"
#include "core/viz/rasterizer.hpp"

namespace quorvindel::py {

namespace viz = quorvindel::viz;

namespace {

// Moves the three arrays out of a MeshData that the caller hands over as an rvalue, so a generated
// mesh reaches Python as a tuple without copying. m is left in a moved-from state and must not be
// used afterwards.
std::tuple<std::vector<double>, std::vector<double>, std::vector<std::uint32_t>> as_tuple(viz::MeshData&& m) {
    return {std::move(m.vertices), std::move(m.normals), std::move(m.indices)};
}

}  // namespace

void bind_viz_mesh_renderer(nb::module_& sub) {
    auto cls = add_class<viz::MeshRenderer>(sub, "PyMeshRenderer",
                                            "Triangle mesh with vertex normals, optional scalars and a material.");
    cls.def(
        "__init__",
        [](viz::MeshRenderer* self, std::vector<double> vertices, const std::vector<U32>& indices,
           const viz::Material& material) {
            // Indices pass through u32_list, so a negative or oversized index raises before the
            // renderer is built.
            new (self) viz::MeshRenderer(std::move(vertices), u32_list(indices), material);
        },
        nb::arg("vertices"), nb::arg("indices"), nb::arg("material"),
        "Normals are computed at once; every index must be below the vertex count (IndexError).");
    cls.def("vertex_count", &viz::MeshRenderer::vertex_count, "Number of vertices (vertex list length // 3).");
    cls.def("triangle_count", &viz::MeshRenderer::triangle_count, "Number of triangles (index list length // 3).");
    cls.def("apply_colormap", &viz::MeshRenderer::apply_colormap, nb::arg("scalars"), nb::arg("colormap"),
            "Colour vertices by their scalars through a copy of the colormap.");
    cls.def("recompute_normals", &viz::MeshRenderer::recompute_normals, "Recompute the area-weighted normals.");
    cls.def(
        "render_to_buffer",
        [](const viz::MeshRenderer& r, U32 width, U32 height, const std::vector<U32>& background) {
            // Converting the U32 wrappers fixes width and height as plain 32-bit values, used both
            // to size the buffer and to render.
            const std::uint32_t w = width, h = height;
            // The limit 255 makes each background channel fit std::uint8_t, so the casts below
            // cannot truncate; exactly four channels are required.
            const auto bg32 = u32_array<4>(background, 255);
            const std::array<std::uint8_t, 4> bg{std::uint8_t(bg32[0]), std::uint8_t(bg32[1]), std::uint8_t(bg32[2]),
                                                 std::uint8_t(bg32[3])};
            const std::size_t n = viz::image_bytes(w, h);
            // PyBytes_FromStringAndSize with a null pointer allocates n uninitialised bytes, and
            // steal takes over that new reference. A null result leaves the Python error set for
            // python_error to raise.
            nb::bytes out = nb::steal<nb::bytes>(PyBytes_FromStringAndSize(nullptr, Py_ssize_t(n)));
            if (!out.is_valid()) throw nb::python_error();
            // render fills the bytes object in place before it is returned, while no other Python
            // code holds it. It gets the same w and h that sized the buffer.
            r.render(w, h, bg, reinterpret_cast<std::uint8_t*>(PyBytes_AS_STRING(out.ptr())));
            return out;
        },
        nb::arg("width"), nb::arg("height"), nb::arg("background"),
        "RGBA bytes (row 0 at the top) of an orthographic view along z fitted to the mesh; "
        "images of 2**32 pixels or more raise ValueError.");
}

void bind_viz_functions(nb::module_& sub) {
    add_function(sub, "hsv_to_rgb", &viz::hsv_to_rgb, nb::arg("h"), nb::arg("s"), nb::arg("v"),
                 "Convert HSV to [r, g, b]; all inputs and outputs in [0, 1] (hue in turns).");
    add_function(
        sub, "compute_normals_from_mesh",
        [](const std::vector<double>& vertices, const std::vector<U32>& indices) {
            const std::vector<std::uint32_t> idx = u32_list(indices);
            // check_indices runs before vertex_normals, so an out-of-range index raises IndexError
            // before any normal is computed.
            viz::check_indices(vertices, idx);
            return viz::vertex_normals(vertices, idx);
        },
        nb::arg("vertices"), nb::arg("indices"),
        "Area-weighted vertex normals, as long as the vertex list; every index must be below the vertex "
        "count (IndexError).");
    // Segment counts are U32, so negative values raise before sphere_mesh runs. The mesh is
    // returned through as_tuple without copying.
    add_function(
        sub, "generate_sphere_mesh",
        [](double radius, U32 lat_segments, U32 lon_segments) {
            return as_tuple(viz::sphere_mesh(radius, lat_segments, lon_segments));
        },
        nb::arg("radius"), nb::arg("lat_segments"), nb::arg("lon_segments"),
        "Latitude-longitude sphere about the origin (+y polar axis): (vertices, normals, indices).");
    add_function(
        sub, "generate_box_mesh", [](Vec3 half_extents) { return as_tuple(viz::box_mesh(half_extents.get())); },
        nb::arg("half_extents"),
        "Axis-aligned box about the origin, four vertices per face: (vertices, normals, indices).");
}

}  // namespace quorvindel::py
