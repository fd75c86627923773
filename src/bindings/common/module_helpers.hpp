// Module registration helpers of the bindings: classes, functions, values and
// submodules added to a module, classes without a constructor, and actions run
// at interpreter exit. Included through bindings/common/bindings.hpp.
#pragma once

#ifndef QV_BINDINGS_HPP
#error "include bindings/common/bindings.hpp, which includes this header with the others"
#endif

#include <nanobind/nanobind.h>

#include <utility>

namespace quorvindel::py {

namespace nb = nanobind;

// Each added name is appended to the module's __all__ (created when missing)
// before the attribute is set.

void add_to_all(nb::handle module, const char* name);

template <class T, class... Extra>
nb::class_<T, Extra...> add_class(nb::module_& m, const char* name, const char* doc = nullptr) {
    add_to_all(m, name);
    if (doc) return nb::class_<T, Extra...>(m, name, doc);
    return nb::class_<T, Extra...>(m, name);
}

template <class Func, class... Extra>
void add_function(nb::module_& m, const char* name, Func&& f, const Extra&... extra) {
    add_to_all(m, name);
    m.def(name, std::forward<Func>(f), extra...);
}

void add_value(nb::module_& m, const char* name, nb::handle value);

// A plain module object named `name` (no docstring, not in sys.modules).
nb::module_ new_submodule(const char* name);
// Adds `sub` to `parent` under its __name__.
void attach_submodule(nb::module_& parent, nb::module_& sub);

// Makes calling the class raise TypeError "cannot create '{module}.{Class}'
// instances".
[[noreturn]] void throw_cannot_create(nb::handle type);
template <class T, class... Extra>
nb::class_<T, Extra...>& no_constructor(nb::class_<T, Extra...>& cls) {
    cls.def("__init__",
            [](nb::pointer_and_handle<T> self, nb::args, nb::kwargs) { throw_cannot_create(self.h.type()); });
    return cls;
}

// Runs `f` when the interpreter runs its exit handlers (before module
// teardown): used to release module-lifetime objects and break the
// class <-> variant reference cycles of enumerations.
void at_exit(void (*f)());

}  // namespace quorvindel::py
