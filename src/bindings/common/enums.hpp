// The enumeration helper of the bindings: bind_enum, the shared variant
// objects and their caster. Included through bindings/common/bindings.hpp; the
// caster of every bound enumeration is declared once, in casters.hpp.
#pragma once

#ifndef QV_BINDINGS_HPP
#error "include bindings/common/bindings.hpp, which includes this header with the others"
#endif

#include <nanobind/nanobind.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bindings/common/module_helpers.hpp"

namespace quorvindel::py {

namespace nb = nanobind;

// Each variant is one shared object stored as a class attribute; getters
// return that same object. int(x) gives the number, == and != hold with the
// same variant or its number, repr and str give "Class.Variant", there is no
// ordering and no constructor, and a parameter of the enum type refuses a
// bare int (TypeError).
//
// Bind with bind_enum<E>(...) after adding E to the list at the end of
// casters.hpp; bind_enum refuses to compile for an enumeration missing there.

template <class E>
struct EnumValue {
    E value;
};

template <class E>
struct EnumRegistry {
    // Strong references, released at interpreter exit by release().
    static inline PyObject* type = nullptr;
    static inline std::vector<std::pair<E, PyObject*>> variants;
    static inline std::vector<const char*> names;

    static void release() {
        if (!type) return;
        for (const char* n : names)
            if (PyObject_DelAttrString(type, n) != 0) PyErr_Clear();
        for (auto& [e, obj] : variants) Py_DECREF(obj);
        variants.clear();
        names.clear();
        Py_DECREF(type);
        type = nullptr;
    }
};

}  // namespace quorvindel::py

namespace nanobind::detail {

// Enumerations bound with bind_enum: values cross as the shared variant
// objects; a bare int is refused. Signatures name the bound class.
template <class E>
struct quorvindel_enum_caster {
    NB_TYPE_CASTER(E, const_name<quorvindel::py::EnumValue<E>>())
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        PyObject* t = quorvindel::py::EnumRegistry<E>::type;
        if (!t || !PyObject_TypeCheck(src.ptr(), reinterpret_cast<PyTypeObject*>(t))) return false;
        value = nanobind::inst_ptr<quorvindel::py::EnumValue<E>>(src)->value;
        return true;
    }
    static handle from_cpp(E v, rv_policy, cleanup_list*) noexcept {
        for (const auto& [e, obj] : quorvindel::py::EnumRegistry<E>::variants)
            if (e == v) {
                Py_INCREF(obj);
                return obj;
            }
        PyErr_SetString(PyExc_RuntimeError, "enumeration value has no registered variant");
        return handle();
    }
};

}  // namespace nanobind::detail

namespace quorvindel::py {

template <class E>
nb::class_<EnumValue<E>> bind_enum(nb::module_& m, const char* name, const char* doc,
                                   std::initializer_list<std::pair<const char*, E>> variants) {
    static_assert(std::is_base_of_v<nb::detail::quorvindel_enum_caster<E>, nb::detail::make_caster<E>>,
                  "declare this enumeration's caster in the list of bindings/common/casters.hpp");
    auto cls = add_class<EnumValue<E>>(m, name, doc);
    no_constructor(cls);
    cls.def("__int__", [](const EnumValue<E>& v) { return static_cast<long long>(v.value); });
    cls.def("__hash__", [](const EnumValue<E>& v) { return nb::hash(nb::int_(static_cast<long long>(v.value))); });
    // __eq__ and __ne__ carry object's signatures, so type checkers accept the overrides.
    cls.def(
        "__eq__",
        [](const EnumValue<E>& a, nb::handle b) -> nb::object {
            if (nb::isinstance<EnumValue<E>>(b)) return nb::bool_(nb::cast<const EnumValue<E>&>(b).value == a.value);
            if (PyLong_Check(b.ptr())) return nb::bool_(nb::int_(static_cast<long long>(a.value)).equal(b));
            return nb::borrow(Py_NotImplemented);
        },
        nb::is_operator(), nb::sig("def __eq__(self, arg: object, /) -> bool"));
    cls.def(
        "__ne__",
        [](const EnumValue<E>& a, nb::handle b) -> nb::object {
            if (nb::isinstance<EnumValue<E>>(b)) return nb::bool_(nb::cast<const EnumValue<E>&>(b).value != a.value);
            if (PyLong_Check(b.ptr())) return nb::bool_(nb::int_(static_cast<long long>(a.value)).not_equal(b));
            return nb::borrow(Py_NotImplemented);
        },
        nb::is_operator(), nb::sig("def __ne__(self, arg: object, /) -> bool"));
    std::string cname = name;
    EnumRegistry<E>::type = cls.ptr();
    Py_INCREF(cls.ptr());
    EnumRegistry<E>::variants.clear();
    for (const auto& [vname, v] : variants) {
        nb::object inst = nb::cast(EnumValue<E>{v}, nb::rv_policy::move);
        EnumRegistry<E>::variants.emplace_back(v, inst.inc_ref().ptr());
        EnumRegistry<E>::names.emplace_back(vname);
        nb::setattr(cls, vname, inst);
    }
    at_exit(&EnumRegistry<E>::release);
    std::vector<std::pair<long long, std::string>> names;
    for (const auto& [vname, v] : variants) names.emplace_back(static_cast<long long>(v), vname);
    cls.def("__repr__", [cname, names](const EnumValue<E>& v) {
        for (const auto& [n, s] : names)
            if (n == static_cast<long long>(v.value)) return cname + "." + s;
        return cname + ".?";
    });
    cls.def("__str__", [cname, names](const EnumValue<E>& v) {
        for (const auto& [n, s] : names)
            if (n == static_cast<long long>(v.value)) return cname + "." + s;
        return cname + ".?";
    });
    return cls;
}

// The shared object for a variant (new reference).
template <class E>
nb::object enum_object(E v) {
    for (const auto& [e, obj] : EnumRegistry<E>::variants)
        if (e == v) return nb::borrow(obj);
    throw std::runtime_error("enumeration value has no registered variant");
}

}  // namespace quorvindel::py
