// The shared header of the binding layer. Every binding file includes it
// first, and includes none of its pieces on its own (they refuse to compile
// that way): so every translation unit sees the same type casters, the
// enumerations' included, before its own code, and no file can convert a type
// differently from another by forgetting a header. Never include nanobind's
// headers directly.
//
//   arguments.hpp       argument types (Vec<N>, U32, Tuple<Ts...>,
//                       LenientPoint, ...), function-style conversions
//                       (to_f64, to_vec, ...), the record reader (Records,
//                       read_records), the memory guard of row converters,
//                       NumPy input and output helpers, type texts
//                       (Typed<T>, Floats, ...)
//   module_helpers.hpp  add_class, add_function, add_value, submodules,
//                       no_constructor, at_exit
//   enums.hpp           bind_enum and the shared variant objects
//   casters.hpp         every type caster, and the list of bound enumerations
//
// Shared beside it: interruptible.hpp (Ctrl-C in long calls),
// variant_class.hpp (enumerations whose variants are classes) and
// registration.hpp (the registration steps module.cpp calls in order).
#pragma once

#define QV_BINDINGS_HPP

#include "bindings/common/arguments.hpp"
#include "bindings/common/casters.hpp"
#include "bindings/common/enums.hpp"
#include "bindings/common/module_helpers.hpp"
