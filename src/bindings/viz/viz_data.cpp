// Particle, transfer-function, volume and overlay descriptions, and the
// stress and streamline tools.
#include <optional>
#include <string>

#include "bindings/common/bindings.hpp"
#include "bindings/viz/viz_parts.hpp"
#include "core/viz/descriptions.hpp"
#include "core/viz/streamline.hpp"
#include "core/viz/stress.hpp"

namespace quorvindel::py {

namespace viz = quorvindel::viz;

void bind_viz_particle_renderer(nb::module_& sub) {
    // Positions are a flat list of x, y, z triples. The binding passes them on without checking
    // that the length is a multiple of three.
    auto cls = add_class<viz::ParticleRenderer>(sub, "PyParticleRenderer",
                                                "Particle positions with per-particle radii and colours.");
    cls.def(
        "__init__",
        [](viz::ParticleRenderer* self, std::vector<double> positions) {
            // The converted list is moved into the renderer, so the Python list is copied once
            // during argument conversion and not again.
            new (self) viz::ParticleRenderer(std::move(positions));
        },
        nb::arg("positions"));
    // Example: ten position values give three particles, and the trailing value belongs to none.
    cls.def("particle_count", &viz::ParticleRenderer::particle_count, "Number of particles (position count // 3).");
    cls.def("set_uniform_radius", &viz::ParticleRenderer::set_uniform_radius, nb::arg("radius"),
            "Give every particle this radius.");
    cls.def("set_colors_from_scalars", &viz::ParticleRenderer::set_colors_from_scalars, nb::arg("scalars"),
            nb::arg("colormap"), "Colour each particle by its scalar through the colormap (0.0 for missing scalars).");
}

void bind_viz_transfer_point(nb::module_& sub) {
    // No __init__ is bound here, so Python holds a TransferPoint only when C++ code returns one.
    auto cls = add_class<viz::TransferPoint>(sub, "TransferPoint", "Colour at one scalar position.");
    no_constructor(cls);
}

void bind_viz_transfer_function(nb::module_& sub) {
    auto cls = add_class<viz::TransferFunction>(sub, "PyTransferFunction",
                                                "Piecewise-linear colour and opacity over a scalar.");
    no_constructor(cls);
    cls.def_static(
        "simple",
        [](Vec4 low_color, Vec4 high_color) {
            // Both colours are unwrapped with get() and passed to the C++ factory, and the new
            // function is returned by value.
            return viz::TransferFunction::simple(low_color.get(), high_color.get());
        },
        nb::arg("low_color"), nb::arg("high_color"), "Two points: low_color at 0.0, high_color at 1.0.");
    // Example: with simple((0, 0, 0, 0), (1, 1, 1, 1)), sample(0.25) gives [0.25, 0.25, 0.25,
    // 0.25].
    cls.def("sample", &viz::TransferFunction::sample, nb::arg("t"),
            "Colour [r, g, b, a] at t, interpolated linearly between points.");
}

void bind_viz_volume_renderer(nb::module_& sub) {
    auto cls = add_class<viz::VolumeRenderer>(sub, "PyVolumeRenderer",
                                              "Three-dimensional scalar grid with a transfer function.");
    cls.def(
        "__init__",
        [](viz::VolumeRenderer* self, std::vector<double> data, const std::vector<U32>& dims, Vec<6> bounds,
           const viz::TransferFunction& transfer_function) {
            // u32_array<3> requires exactly three dimensions; with UINT32_MAX as the limit it adds
            // no range check beyond U32's own. Only the transfer function's points are copied into
            // the renderer, so later changes to that PyTransferFunction do not reach it.
            new (self) viz::VolumeRenderer{std::move(data), u32_array<3>(dims, UINT32_MAX), bounds.get(),
                                           transfer_function.points};
        },
        nb::arg("data"), nb::arg("dims"), nb::arg("bounds"), nb::arg("transfer_function"));
    // The indices are taken as U32 rather than plain int, so they are converted and range-checked
    // before sample_at sees them.
    cls.def(
        "sample_at", [](const viz::VolumeRenderer& v, U32 ix, U32 iy, U32 iz) { return v.sample_at(ix, iy, iz); },
        nb::arg("ix"), nb::arg("iy"), nb::arg("iz"),
        "Scalar of voxel (ix, iy, iz); 0.0 outside the grid or past the end of the data.");
    // Example: dims (2, 3, 4) give 24 even when data holds fewer than 24 values. Comparing this
    // with len(data) shows a short grid.
    cls.def(
        "voxel_count",
        [](const viz::VolumeRenderer& v) -> nb::typed<nb::object, int> {
            // nx·ny·nz can exceed 64 bits: let Python's integers hold it.
            return nb::int_(v.dims[0]) * nb::int_(v.dims[1]) * nb::int_(v.dims[2]);
        },
        "Number of voxels nx * ny * nz from the grid dimensions (whatever the length of the data).");
}

// Every draw_* method shares pick, which turns an optional Vec4 into an optional Rgba and lets the
// overlay fill in a missing colour. Each method lambda captures pick by value.
void bind_viz_debug_overlay(nb::module_& sub) {
    using Color = std::optional<Vec4>;
    // None draws in the overlay's default colour
    auto pick = [](const viz::DebugOverlay& o, const Color& c) {
        // Passing std::nullopt instead of a colour leaves the choice to DebugOverlay::pick, so the
        // binding keeps no default colour of its own.
        return o.pick(c ? std::optional<viz::Rgba>(c->get()) : std::nullopt);
    };
    auto cls = add_class<viz::DebugOverlay>(sub, "PyDebugOverlay",
                                            "List of debug primitives: spheres, boxes, arrows, text, contacts.");
    cls.def(nb::init<>());
    // .none() is needed because color has no default value: the argument must still be given, but
    // None is accepted for it instead of being rejected.
    cls.def(
        "draw_sphere",
        [pick](viz::DebugOverlay& o, Vec3 center, double radius, const Color& color) {
            o.primitives.emplace_back(viz::DebugSphere{center.get(), radius, pick(o, color)});
        },
        nb::arg("center"), nb::arg("radius"), nb::arg("color").none(), "Add a sphere (color None: the default green).");
    cls.def(
        "draw_box",
        [pick](viz::DebugOverlay& o, Vec3 min, Vec3 max, const Color& color) {
            o.primitives.emplace_back(viz::DebugBox{min.get(), max.get(), pick(o, color)});
        },
        nb::arg("min"), nb::arg("max"), nb::arg("color").none(), "Add a box (color None: the default green).");
    cls.def(
        "draw_arrow",
        [pick](viz::DebugOverlay& o, Vec3 start, Vec3 end, const Color& color, double shaft_radius) {
            // Python's order puts color before shaft_radius, while DebugArrow takes shaft_radius
            // before the colour, so the lambda reorders them.
            o.primitives.emplace_back(viz::DebugArrow{start.get(), end.get(), shaft_radius, pick(o, color)});
        },
        nb::arg("start"), nb::arg("end"), nb::arg("color").none(), nb::arg("shaft_radius"),
        "Add an arrow (color None: the default green).");
    cls.def(
        "draw_text_3d",
        [pick](viz::DebugOverlay& o, Vec3 position, std::string text, const Color& color, double size) {
            // Position and colour are taken into locals first. DebugText takes position, colour,
            // size, text, which differs from the Python order (position, text, color, size), and
            // the text is moved in last.
            const auto p = position.get();
            const auto c = pick(o, color);
            o.primitives.emplace_back(viz::DebugText{p, c, size, std::move(text)});
        },
        nb::arg("position"), nb::arg("text"), nb::arg("color").none(), nb::arg("size"),
        "Add a text label (color None: the default green).");
    cls.def(
        "draw_contact_point",
        [pick](viz::DebugOverlay& o, Vec3 position, Vec3 normal, double depth, const Color& color) {
            o.primitives.emplace_back(viz::DebugContactPoint{position.get(), normal.get(), depth, pick(o, color)});
        },
        nb::arg("position"), nb::arg("normal"), nb::arg("depth"), nb::arg("color").none(),
        "Add a contact point (color None: the default green).");
    cls.def("clear", [](viz::DebugOverlay& o) { o.primitives.clear(); }, "Remove every primitive.");
    cls.def("count", [](const viz::DebugOverlay& o) { return o.primitives.size(); }, "Number of primitives.");
}

void bind_viz_stress(nb::module_& sub) {
    auto t = add_class<viz::StressTensor>(sub, "StressTensor", "Symmetric 3x3 stress tensor.");
    t.def(
        "__init__",
        [](viz::StressTensor* self, double s11, double s22, double s33, double s12, double s13, double s23) {
            // Brace initialisation is positional, so the six values land in StressTensor's members
            // in declaration order. The argument order here must match that order.
            new (self) viz::StressTensor{s11, s22, s33, s12, s13, s23};
        },
        nb::arg("s11"), nb::arg("s22"), nb::arg("s33"), nb::arg("s12"), nb::arg("s13"), nb::arg("s23"));
    t.def("von_mises", &viz::StressTensor::von_mises,
          "Von Mises equivalent stress (in the unit of the components, e.g. Pa).");
    // Example: s11 30, s22 60 and s33 90 give a hydrostatic stress of 60. deviatoric then returns
    // [-30, 0, 30, s12, s13, s23], with the shear terms unchanged.
    t.def("hydrostatic", &viz::StressTensor::hydrostatic, "Mean normal stress (s11 + s22 + s33) / 3.");
    t.def("deviatoric", &viz::StressTensor::deviatoric,
          "[s11 - p, s22 - p, s33 - p, s12, s13, s23] with p the hydrostatic stress.");

    auto out = add_class<viz::StressVisOutput>(
        sub, "StressVisOutput", "Principal values and directions, Mohr circles, von Mises and hydrostatic stress.");
    // StressVisOutput has no __init__ here; Python receives it as the result of compute.
    no_constructor(out);

    auto v = add_class<viz::StressVisualizer>(sub, "PyStressVisualizer", "Per-tensor stress measures for display.");
    v.def(
        "__init__",
        [](viz::StressVisualizer* self, std::vector<viz::StressTensor> tensors) {
            // The converted tensor list is moved into the visualizer, and compute's index i counts
            // in the order the tensors were passed.
            new (self) viz::StressVisualizer{std::move(tensors)};
        },
        nb::arg("tensors"));
    v.def(
        "compute", [](const viz::StressVisualizer& s, USize i) { return s.compute(i); }, nb::arg("i"),
        "Measures of tensor i, or None when i is out of range.");
    v.def("all_von_mises", &viz::StressVisualizer::all_von_mises,
          "Von Mises stress of every tensor (in the unit of the tensors, e.g. Pa).");
}

void bind_viz_streamline(nb::module_& sub) {
    auto line = add_class<viz::Streamline>(sub, "Streamline", "Traced points and their arc length.");
    no_constructor(line);

    auto cls =
        add_class<viz::StreamlineTracer>(sub, "PyStreamlineTracer",
                                         "RK4 streamlines through a cell-sampled velocity field on a regular grid.");
    cls.def(
        "__init__",
        [](viz::StreamlineTracer* self, std::vector<double> velocity_field, const std::vector<U32>& dims,
           Vec<6> bounds) {
            // The tracer is value-initialised first, so any member not assigned below keeps its
            // default. The three assignments then fill in the field, the grid size and the bounds.
            auto* t = new (self) viz::StreamlineTracer{};
            t->velocity_field = std::move(velocity_field);
            // Exactly three dimensions are required, and the UINT32_MAX limit adds no range check
            // beyond U32's.
            t->dims = u32_array<3>(dims, UINT32_MAX);
            t->bounds = bounds.get();
        },
        nb::arg("velocity_field"), nb::arg("dims"), nb::arg("bounds"));
    cls.def(
        "sample_velocity", [](const viz::StreamlineTracer& t, Vec3 pos) { return t.sample_velocity(pos.get()); },
        nb::arg("pos"), "Velocity [vx, vy, vz] of the cell holding pos (nearest boundary cell outside).");
    cls.def(
        "rk4_step", [](const viz::StreamlineTracer& t, Vec3 pos, double dt) { return t.rk4_step(pos.get(), dt); },
        nb::arg("pos"), nb::arg("dt"), "Position after one fourth-order Runge-Kutta step.");
    // The seed is unwrapped once and passed on. Nothing here checks that it lies inside the
    // bounds.
    cls.def(
        "trace", [](const viz::StreamlineTracer& t, Vec3 seed) { return t.trace(seed.get()); }, nb::arg("seed"),
        "Streamline from seed: up to 512 steps of 0.01, ending where the velocity vanishes.");
    cls.def(
        "trace_multiple",
        [](const viz::StreamlineTracer& t, const std::vector<Vec3>& seeds) {
            // Each seed is traced independently with the same tracer, and an empty seed list gives
            // an empty list.
            std::vector<viz::Streamline> out;
            out.reserve(seeds.size());
            for (const Vec3& s : seeds) out.push_back(t.trace(s.get()));
            return out;
        },
        nb::arg("seeds"), "One streamline per seed, in seed order.");
}

}  // namespace quorvindel::py
