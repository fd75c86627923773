// Description classes of the viz submodule: a look-at camera with orbit, pan
// and zoom, a point or directional light, and a surface material.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/vec3.hpp"
#include "core/viz/colormap.hpp"

namespace quorvindel::viz {

struct Camera {
    Vec3 position{0.0, 5.0, 10.0};
    Vec3 target{0.0, 0.0, 0.0};
    Vec3 up{0.0, 1.0, 0.0};
    double fov = 60.0;
    double near = 0.01;
    double far = 1000.0;
    double aspect = 16.0 / 9.0;

    static Camera look_from(const Vec3& position, const Vec3& target);
    static Camera default_perspective() { return Camera{}; }

    // Spherical coordinates about the target with +y up; the pitch stays
    // within ±1.5 rad so the camera never reaches a pole.
    void orbit(double delta_yaw, double delta_pitch);
    void pan(const Vec3& offset);
    void zoom(double factor);
    void look_at(const Vec3& new_target) { target = new_target; }
    Vec3 view_direction() const;
    double distance_to_target() const;
};

struct Light {
    std::string kind;
    Vec3 position{0.0, 0.0, 0.0};
    Vec3 color{1.0, 1.0, 1.0};
    double intensity = 1.0;
    Vec3 direction{0.0, -1.0, 0.0};
    double angle = 3.14159265358979323846;

    static Light point(const Vec3& position, const Vec3& color, double intensity);
    static Light directional(const Vec3& direction, const Vec3& color, double intensity);
};

struct Material {
    std::optional<Colormap> colormap;
    Rgba base_color{1.0, 1.0, 1.0, 1.0};
    double metallic = 0.0;
    double roughness = 0.5;

    static Material with_color(const Rgba& c) { return {std::nullopt, c, 0.0, 0.5}; }
    static Material red() { return with_color({1.0, 0.0, 0.0, 1.0}); }
    static Material blue() { return with_color({0.0, 0.3, 1.0, 1.0}); }
    static Material silver() { return {std::nullopt, {0.8, 0.8, 0.8, 1.0}, 1.0, 0.1}; }
};

}  // namespace quorvindel::viz
