/*
 * Wraps mesh buffers for display and keeps a flat scene graph. The mesh constructor checks the
 * indices before deriving normals, and render lends its buffers by pointer to render_mesh. Nodes
 * get increasing ids and are found by linear search.
 */
#include "core/viz/mesh_renderer.hpp"

#include "core/viz/mesh_tools.hpp"
#include "core/viz/rasterizer.hpp"

namespace quorvindel::viz {

MeshRenderer::MeshRenderer(std::vector<double> v, std::vector<std::uint32_t> idx, Material mat)
    : vertices(std::move(v)), indices(std::move(idx)), material(std::move(mat)) {
    // Checked first because vertex_normals reads at 3·index without bounds checks; a throw here
    // leaves no object.
    check_indices(vertices, indices);
    normals = vertex_normals(vertices, indices);
}

void MeshRenderer::apply_colormap(std::vector<double> s, const Colormap& colormap) {
    scalars = std::move(s);
    material.colormap = colormap;
}

// Normals change only here and in the constructor, so call this after editing vertices or indices.
void MeshRenderer::recompute_normals() { normals = vertex_normals(vertices, indices); }

void MeshRenderer::render(std::uint32_t width, std::uint32_t height, const std::array<std::uint8_t, 4>& background,
                          std::uint8_t* image) const {
    RenderInput in;
    in.vertices = &vertices;
    in.normals = &normals;
    in.indices = &indices;
    // The alpha of base_color is dropped. The input holds pointers into this object that are used
    // only during the call.
    in.base_color = {material.base_color[0], material.base_color[1], material.base_color[2]};
    in.scalars = scalars ? &*scalars : nullptr;
    in.colormap = material.colormap ? &*material.colormap : nullptr;
    in.width = width;
    in.height = height;
    in.background = background;
    render_mesh(in, image);
}

std::uint32_t SceneGraph::add_node(std::string label) {
    const std::uint32_t id = next_id++;
    nodes.push_back(SceneNode::identity(id, std::move(label)));
    return id;
}

// Returns the first node with the id; a later add_node push_back can invalidate the pointer.
SceneNode* SceneGraph::find(std::uint32_t id) {
    for (SceneNode& n : nodes)
        if (n.id == id) return &n;
    return nullptr;
}

void SceneGraph::set_visible(std::uint32_t id, bool visible) {
    if (SceneNode* n = find(id)) n->visible = visible;
}

void SceneGraph::set_translation(std::uint32_t id, const std::array<double, 3>& t) {
    if (SceneNode* n = find(id)) n->translation = t;
}

std::vector<std::uint32_t> SceneGraph::traverse_visible() const {
    std::vector<std::uint32_t> out;
    for (const SceneNode& n : nodes)
        if (n.visible) out.push_back(n.id);
    return out;
}

}  // namespace quorvindel::viz
