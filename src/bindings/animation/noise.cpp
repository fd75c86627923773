// ValueNoise3D and FractalNoise: seeded lattice value noise and its fractal sums.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "common/numeric.hpp"
#include "core/animation/noise.hpp"

namespace quorvindel::py {

namespace an = quorvindel::animation;

namespace {

// The docstring for sample_grid_to_numpy. It states the Z-outermost, C-contiguous layout the
// returned array uses.
constexpr const char* kGridDoc =
    "Sample a regular grid of noise values and return them as a\n"
    "`numpy.ndarray` of shape `(nz, ny, nx)` and dtype `float64`.\n"
    "\n"
    "# Arguments\n"
    "* `origin` \u2013 `(x0, y0, z0)` world-space position of the `[0,0,0]` cell.\n"
    "* `step`   \u2013 `(dx, dy, dz)` spacing between adjacent cells.\n"
    "* `shape`  \u2013 `(nz, ny, nx)` number of cells along each axis.\n"
    "\n"
    "The outermost index is Z so the array is C-contiguous in the\n"
    "standard (Z, Y, X) layout used by NumPy / SciPy.";

using NumberTriple = Tuple<double, double, double>;

// Converts the three entries of an already size-checked tuple to doubles. A non-number raises the
// Python error from to_f64.
std::array<double, 3> tuple_f64(const NumberTriple& arg) {
    nb::tuple t = arg.get();
    return {to_f64(t[0]), to_f64(t[1]), to_f64(t[2])};
}

// Reads origin, step and shape, allocates a buffer, fills it from the noise, and returns it as a
// NumPy array without copying.
NumpyF64 sample_grid(const an::ValueNoise3D& noise, const NumberTriple& origin_arg, const NumberTriple& step_arg,
                     const Tuple<U64, U64, U64>& shape_arg) {
    const std::array<double, 3> origin = tuple_f64(origin_arg);
    const std::array<double, 3> step = tuple_f64(step_arg);
    nb::tuple shape = shape_arg.get();
    // to_u64 refuses negative or oversized counts with OverflowError before any allocation.
    const std::uint64_t nz = to_u64(shape[0]), ny = to_u64(shape[1]), nx = to_u64(shape[2]);
    // The product nz*ny*nx*sizeof(double) is checked before allocating. For example, shape (2, 3,
    // 4) gives 24 values.
    const std::size_t count = num::checked_alloc_count({nz, ny, nx}, sizeof(double), "noise grid size");
    std::vector<double> values(count);
    // The noise writes straight into the vector's storage. The vector was sized to exactly
    // nz*ny*nx, which is the count the call is given.
    noise.sample_grid(origin.data(), step.data(), nz, ny, nx, values.data());
    // The vector is moved into the array's owner. NumPy reads it in place with shape (nz, ny, nx),
    // and no strides are given.
    return numpy_f64(std::move(values),
                     {static_cast<std::size_t>(nz), static_cast<std::size_t>(ny), static_cast<std::size_t>(nx)});
}

}  // namespace

void register_noise(nb::module_& m) {
    using V = an::ValueNoise3D;
    // The U32 wrapper range-checks the seed before get() unwraps it for the constructor.
    add_class<V>(m, "ValueNoise3D",
                 "ValueNoise3D(seed)\n\nSingle-octave 3D value noise with quintic interpolation.\n\n"
                 "Outputs are in `[-1.0, 1.0]` and continuous everywhere.")
        .def(
            "__init__", [](V* self, U32 seed) { new (self) V(seed.get()); }, nb::arg("seed"))
        .def("seed", &V::seed, "Returns the seed used to initialise this noise instance.")
        .def("sample", &V::sample, nb::arg("x"), nb::arg("y"), nb::arg("z"),
             "Sample noise at (x, y, z). Returns a value in [-1.0, 1.0].")
        .def("sample_grid_to_numpy", &sample_grid, nb::arg("origin"), nb::arg("step"), nb::arg("shape"), kGridDoc);

    using F = an::FractalNoise;
    // Both the seed and the octave count are U32-checked. A negative or oversized value raises
    // before construction.
    add_class<F>(m, "FractalNoise",
                 "FractalNoise(seed, octaves)\n\nFractal Brownian motion (fBm) noise.\n\n"
                 "Sums multiple octaves of value noise with persistence / lacunarity scaling.")
        .def(
            "__init__", [](F* self, U32 seed, U32 octaves) { new (self) F(seed.get(), octaves.get()); },
            nb::arg("seed"), nb::arg("octaves"))
        .def("seed", &F::seed, "Returns the seed.")
        .def("fbm", &F::sample, nb::arg("x"), nb::arg("y"), nb::arg("z"), "Fractional Brownian motion at (x, y, z).")
        .def("turbulence", &F::turbulence, nb::arg("x"), nb::arg("y"), nb::arg("z"),
             "Turbulence (absolute fBm) at (x, y, z).")
        .def("ridged", &F::ridged, nb::arg("x"), nb::arg("y"), nb::arg("z"), "Ridged multifractal at (x, y, z).");
}

}  // namespace quorvindel::py
