// Material property records with seven presets and lookup by (lower-cased)
// name; wave speeds from the elastic constants.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvindel::materials {

struct MaterialProperties {
    std::string name;
    double density = 0.0;
    double youngs_modulus = 0.0;
    double poisson_ratio = 0.0;
    double tensile_strength = 0.0;
    double viscosity = 0.0;
    double yield_strength = 0.0;

    static MaterialProperties steel();
    static MaterialProperties aluminium();
    static MaterialProperties concrete();
    static MaterialProperties rubber();
    static MaterialProperties water();
    static MaterialProperties air();
    static MaterialProperties titanium();

    // `lowered` is the name already lower-cased; compared exactly with the
    // preset keys ("aluminum" and "aluminium" are the same preset).
    static std::optional<MaterialProperties> lookup(std::string_view lowered);

    // None when E < 1 or density < 1e-6 (NaN passes and gives NaN).
    std::optional<double> p_wave_speed() const;
    std::optional<double> s_wave_speed() const;
};

}  // namespace quorvindel::materials
