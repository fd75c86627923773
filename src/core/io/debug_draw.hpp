// Debug draw commands collected per step and handed out as JSON.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/vec3.hpp"

namespace quorvindel::io {

using Color = std::array<float, 4>;

struct DrawCommand {
    enum class Kind : std::uint8_t { Line, Sphere, Aabb, Arrow, Cross, Text } kind;
    Vec3 a;               // start, center, min, from, center, position
    Vec3 b{};             // end, max, to
    double scalar = 0.0;  // radius, head_size, size
    std::string label;    // Text
    Color color;
    bool persistent = false;
};

struct DrawList {
    std::vector<DrawCommand> commands;

    void add(DrawCommand c) { commands.push_back(std::move(c)); }
    // Removes the single-frame commands and returns them in insertion order.
    std::vector<DrawCommand> drain_single();
    std::string to_json() const;
};

struct DebugDrawSession {
    DrawList list;
    std::uint64_t step = 0;

    std::string end_step_json();
    std::vector<double> vertex_buffer() const;  // 3 per command
};

}  // namespace quorvindel::io
