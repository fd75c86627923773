// The rigid submodule's own small world and the pipeline that steps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rigid/body.hpp"
#include "core/rigid/body_set.hpp"
#include "core/rigid/joint.hpp"

namespace quorvindel::rigid {

// Only `gravity` is read by the step; the other settings are carried along.
struct PipelineConfig {
    Vec3 gravity{0.0, -9.81, 0.0};
    std::uint32_t max_substeps = 1;
    bool sleep_enabled = true;
    double linear_sleep_threshold = 0.01;
    double angular_sleep_threshold = 0.01;
    double baumgarte_factor = 0.2;

    std::string repr() const;
};

struct World {
    RigidBodySet bodies;
    JointSet joints;
    std::vector<Contact> contacts;
    PipelineConfig config;
    double time = 0.0;

    World() = default;
    explicit World(const Vec3& gravity) { config.gravity = gravity; }

    std::string repr() const;
};

class PhysicsPipeline {
public:
    // Advances `world` by dt in max(substeps, 1) equal substeps: gravity,
    // linear damping and semi-implicit Euler for the dynamic bodies, then a
    // soft distance correction for each enabled joint.
    void step(World& world, double dt, std::uint32_t substeps);

    std::uint64_t step_count() const { return step_count_; }
    std::string repr() const;

private:
    std::uint64_t step_count_ = 0;
};

}  // namespace quorvindel::rigid
