// A triangle mesh ready for display, and the flat scene graph that collects
// meshes, particle sets and lights under labelled nodes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/viz/camera.hpp"
#include "core/viz/descriptions.hpp"

namespace quorvindel::viz {

struct MeshRenderer {
    std::vector<double> vertices;
    std::vector<double> normals;
    std::vector<std::uint32_t> indices;
    std::optional<std::vector<double>> scalars;
    Material material;

    // Throws std::out_of_range when an index names no vertex.
    MeshRenderer(std::vector<double> vertices, std::vector<std::uint32_t> indices, Material material);
    std::size_t vertex_count() const { return vertices.size() / 3; }
    std::size_t triangle_count() const { return indices.size() / 3; }
    void apply_colormap(std::vector<double> scalars, const Colormap& colormap);
    void recompute_normals();
    // Draws into `image` of image_bytes(width, height) bytes (RGBA, row 0 at
    // the top).
    void render(std::uint32_t width, std::uint32_t height, const std::array<std::uint8_t, 4>& background,
                std::uint8_t* image) const;
};

struct SceneNode {
    std::string label;
    std::optional<std::uint32_t> parent;  // no operation sets it: the graph is flat
    std::array<double, 3> translation{0.0, 0.0, 0.0};
    std::array<double, 4> rotation{0.0, 0.0, 0.0, 1.0};
    std::array<double, 3> scale{1.0, 1.0, 1.0};
    std::uint32_t id = 0;
    bool visible = true;

    static SceneNode identity(std::uint32_t id, std::string label) {
        SceneNode n;
        n.label = std::move(label);
        n.id = id;
        return n;
    }
};

struct SceneGraph {
    std::vector<SceneNode> nodes;
    std::vector<std::pair<std::uint32_t, MeshRenderer>> meshes;
    std::vector<std::pair<std::uint32_t, ParticleRenderer>> particles;
    std::vector<Light> lights;
    std::uint32_t next_id = 0;

    std::uint32_t add_node(std::string label);
    void set_visible(std::uint32_t id, bool visible);
    void set_translation(std::uint32_t id, const std::array<double, 3>& t);
    std::vector<std::uint32_t> traverse_visible() const;

private:
    SceneNode* find(std::uint32_t id);
};

}  // namespace quorvindel::viz
