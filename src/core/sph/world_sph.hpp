// The world submodule's SPH particle fluid: the shared step with
// p = k (rho - rho0), no step counter and no floor; a step of an empty
// simulation leaves the time unchanged.
#pragma once

#include "core/sph/particle_fluid.hpp"

namespace quorvindel::sph {

struct WorldSphConfig {
    SphParams params;
    static WorldSphConfig water() { return WorldSphConfig{}; }  // SphParams defaults are water
};

class WorldSphSim : public ParticleFluid {
public:
    explicit WorldSphSim(const WorldSphConfig& config) : ParticleFluid(config.params) {}

    WorldSphConfig config() const { return WorldSphConfig{params_}; }
    double time() const { return time_; }

    void step(double dt) {
        if (particles_.size() == 0) return;
        advance(EquationOfState::Absolute, dt);
        time_ += dt;
    }

private:
    double time_ = 0.0;
};

}  // namespace quorvindel::sph
