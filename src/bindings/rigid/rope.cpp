/*
 * Exposes the core Rope chain to Python as the class Rope. The constructor unwraps the root point
 * and the link count from their converters and builds the core rope in the Python object's
 * storage. The other three methods forward straight to the core.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/rigid/rope.hpp"

namespace quorvindel::py {

namespace r = quorvindel::rigid;

void register_rope(nb::module_& m) {
    auto cls = add_class<r::Rope>(m, "Rope", "A chain of point links hanging straight down from a root point.");
    cls.def(
        "__init__",
        [](r::Rope* self, Vec3 root, U64 num_links, double segment_length, double mass_per_link) {
            // Argument order here matches the core constructor: root, link count, segment length,
            // mass per link.
            new (self) r::Rope(root.get(), num_links.get(), segment_length, mass_per_link);
        },
        nb::arg("root"), nb::arg("num_links"), nb::arg("segment_length"), nb::arg("mass_per_link"));
    cls.def("link_count", &r::Rope::link_count, "Number of links.");
    cls.def("segments", &r::Rope::segments,
            "(start, end) position pairs (m) of consecutive links, from the root down.");
    cls.def("total_length", &r::Rope::total_length, "Sum of the distances between consecutive links.");
}

}  // namespace quorvindel::py
