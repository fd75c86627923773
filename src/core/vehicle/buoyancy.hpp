// Buoyancy and fluid drag on bodies in axis-aligned fluid boxes with a free
// surface.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorvindel::vehicle {

struct FluidVolume {
    std::array<double, 3> min{};
    std::array<double, 3> max{};  // the y extent is kept but never read
    double density = 0.0;         // kg/m³
    double surface_y = 0.0;       // m
    double linear_drag = 0.5;     // force per unit velocity
    double angular_drag = 0.1;    // torque per unit angular velocity
    std::uint32_t id = 0;
};

struct SphereShape {
    double radius = 0.0;
};
struct BoxShape {
    std::array<double, 3> half_extents{};
};

struct BuoyancyBody {
    std::variant<SphereShape, BoxShape> shape;
    std::array<double, 3> position{};
    std::array<double, 3> velocity{};
    std::array<double, 3> angular_velocity{};
    double mass = 0.0;  // carried along, not used
    std::uint32_t id = 0;
};

struct BuoyancyForce {
    std::array<double, 3> force{};
    std::array<double, 3> torque{};
    double submerged_fraction = 0.0;  // the largest over the fluids touched
};

class BuoyancyWorld {
public:
    explicit BuoyancyWorld(double gravity) : gravity_(gravity) {}

    // Appends a fluid and returns its id (counting up from 0, wrapping after
    // 2^32 - 1).
    std::uint32_t add_fluid(FluidVolume fluid);
    // Removes every fluid with that id; an unknown id changes nothing.
    void remove_fluid(std::uint32_t id);
    std::size_t fluid_count() const { return fluids_.size(); }

    // One (body id, force) pair per body that touches at least one fluid, in
    // body order.
    std::vector<std::pair<std::uint32_t, BuoyancyForce>> apply(const std::vector<BuoyancyBody>& bodies) const;
    // The pairs of apply() as a compact JSON array of
    // [body_id, {"force", "torque", "submerged_fraction"}].
    std::string compute_forces_json(const std::vector<BuoyancyBody>& bodies) const;

private:
    std::vector<FluidVolume> fluids_;
    double gravity_;
    std::uint32_t next_id_ = 0;
};

}  // namespace quorvindel::vehicle
