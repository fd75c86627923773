/*
 * Implements the camera moves and the light factories. orbit and zoom move only the position
 * relative to the target, pan shifts both, and distance_to_target and view_direction read the
 * result; up, fov and the clip planes are left alone.
 */
#include "core/viz/camera.hpp"

#include <cmath>

namespace quorvindel::viz {

Camera Camera::look_from(const Vec3& position, const Vec3& target) {
    Camera c;
    c.position = position;
    c.target = target;
    return c;
}

void Camera::orbit(double delta_yaw, double delta_pitch) {
    const double dx = position[0] - target[0];
    const double dy = position[1] - target[1];
    const double dz = position[2] - target[2];
    // Converts the offset to a radius, a yaw in the x-z plane and a pitch above it, adds the
    // deltas and rebuilds the offset, keeping the radius; a camera sitting on its target stays
    // there.
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double yaw = std::atan2(dz, dx) + delta_yaw;
    double pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz)) + delta_pitch;
    if (pitch < -1.5) pitch = -1.5;
    if (pitch > 1.5) pitch = 1.5;
    const double h = r * std::cos(pitch);
    position = {target[0] + h * std::cos(yaw), target[1] + r * std::sin(pitch), target[2] + h * std::sin(yaw)};
}

void Camera::pan(const Vec3& offset) {
    for (int i = 0; i < 3; ++i) {
        position[i] += offset[i];
        target[i] += offset[i];
    }
}

void Camera::zoom(double factor) {
    // Scales the offset from the target: 0.5 halves the distance, a negative factor moves the
    // camera through to the far side, and 0 puts it on the target.
    for (int i = 0; i < 3; ++i) position[i] = target[i] + factor * (position[i] - target[i]);
}

Vec3 Camera::view_direction() const {
    const double dx = target[0] - position[0];
    const double dy = target[1] - position[1];
    const double dz = target[2] - position[2];
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len < 1e-12) return {0.0, 0.0, -1.0};
    return {dx / len, dy / len, dz / len};
}

double Camera::distance_to_target() const {
    const double dx = position[0] - target[0];
    const double dy = position[1] - target[1];
    const double dz = position[2] - target[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Light Light::point(const Vec3& position, const Vec3& color, double intensity) {
    Light l;
    l.kind = "point";
    l.position = position;
    l.color = color;
    l.intensity = intensity;
    return l;
}

Light Light::directional(const Vec3& direction, const Vec3& color, double intensity) {
    Light l;
    l.kind = "directional";
    l.color = color;
    l.intensity = intensity;
    l.direction = direction;
    return l;
}

}  // namespace quorvindel::viz
