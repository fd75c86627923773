// Enumerations whose variants are classes of their own (tagged unions), built
// like bind_enum's enumerations: the base class has no constructor, and each
// variant is reached only as a class attribute of the base. A variant is a
// subclass created in the base's scope (qualified name "Base.Variant"),
// constructed from its payload, with read-only attributes and
// __match_args__ naming them for structural pattern matching.
#pragma once

#include <initializer_list>

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

template <class Variant, class Base>
nb::class_<Variant, Base> add_variant_class(nb::class_<Base>& base, const char* name, const char* doc,
                                            std::initializer_list<const char*> match_args) {
    nb::class_<Variant, Base> cls(base, name, doc);
    nb::list names;
    for (const char* a : match_args) names.append(nb::str(a));
    nb::setattr(cls, "__match_args__", nb::tuple(names));
    return cls;
}

}  // namespace quorvindel::py
