// Every argument and result conversion of the bindings, and the module
// registration helpers. Bindings include this header instead of nanobind's.
//
// Argument types whose failures need a specific exception class (ValueError,
// OverflowError) cannot raise from inside a nanobind caster: casters run in
// noexcept contexts (list casters, try_cast). So these casters accept the
// object, remember what was wrong, and raise when the value is read in the
// function body (implicit conversion or get()), which runs inside the
// binding's exception handling. Casters refuse with the binding layer's own
// TypeError only where a TypeError is what the caller should see.
#pragma once

#include <nanobind/nanobind.h>
#include <nanobind/ndarray.h>
#include <nanobind/stl/array.h>
#include <nanobind/stl/optional.h>
#include <nanobind/stl/pair.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/tuple.h>
#include <nanobind/stl/vector.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvindel::py {

namespace nb = nanobind;

// ---------------------------------------------------------------------------
// Function-style conversions, for use inside binding bodies. They throw the
// system's exception classes.

// Any Python number (float, int, objects with __float__/__index__); str and
// other objects raise TypeError.
double to_f64(nb::handle h);

// A sequence of exactly N numbers: ValueError "expected a sequence of length
// {N} (got {len})"; a str or a non-sequence raises TypeError.
void to_f64_array(nb::handle h, double* out, std::size_t n);
template <std::size_t N>
std::array<double, N> to_vec(nb::handle h) {
    std::array<double, N> a{};
    to_f64_array(h, a.data(), N);
    return a;
}

// A sequence of numbers of any length (str refused with TypeError). With
// `arg`, messages carry the binding layer's "argument '{arg}': " prefix.
std::vector<double> to_f64_list(nb::handle h, const char* arg = nullptr);

// Any sequence except str/bytes as a fast sequence (list or tuple): read it
// with PySequence_Fast_GET_SIZE / PySequence_Fast_ITEMS. Raises TypeError
// "'{type}' object cannot be converted to 'Sequence'" otherwise (prefixed
// with "argument '{arg}': " when `arg` is given).
nb::object sequence_items(nb::handle h, const char* arg = nullptr);

// Integers: OverflowError when negative (unsigned) or out of range; a float or
// a non-integer raises TypeError.
std::uint64_t to_u64(nb::handle h);
std::uint32_t to_u32(nb::handle h);
std::int64_t to_i64(nb::handle h);
std::int32_t to_i32(nb::handle h);

// A real tuple of exactly n items: TypeError "'{type}' object is not an
// instance of 'tuple'", ValueError "expected tuple of length {n}, but got
// tuple of length {len}".
nb::tuple expect_tuple(nb::handle h, std::size_t n);

// Lenient geometry points: a sequence whose first three numbers are used; a
// sequence of fewer than three numbers reads as (0, 0, 0) (callers that give
// an empty result for it test the returned count). Returns the number of
// components given.
std::size_t lenient_point(nb::handle h, std::array<double, 3>& out);
// A list of points in which an entry with fewer than three numbers is dropped
// and a longer entry keeps its first three.
std::vector<std::array<double, 3>> lenient_points(nb::handle h);

// Name of an object's type, as Python prints it.
std::string py_type_name(nb::handle h);

// Raised by a method that takes another object of its own class mutably and
// receives itself.
[[noreturn]] void already_mutably_borrowed();
inline void refuse_self(const void* self, const void* other) {
    if (self == other) already_mutably_borrowed();
}

// ---------------------------------------------------------------------------
// Argument types with deferred errors. Declare a parameter as Vec<3>, U32, ...
// and read it as the plain value; the read raises the system's error.

template <std::size_t N>
struct Vec {
    std::array<double, N> data{};
    std::size_t got = N;  // length of the sequence given

    const std::array<double, N>& get() const {
        if (got != N) throw_length();
        return data;
    }
    operator const std::array<double, N>&() const { return get(); }
    double operator[](std::size_t i) const { return get()[i]; }

private:
    [[noreturn]] void throw_length() const;
};
using Vec2 = Vec<2>;
using Vec3 = Vec<3>;
using Vec4 = Vec<4>;

[[noreturn]] void throw_sequence_length(std::size_t expected, std::size_t got);
template <std::size_t N>
void Vec<N>::throw_length() const {
    throw_sequence_length(N, got);
}

enum class IntFault : std::uint8_t { None, Negative, TooLarge };
[[noreturn]] void throw_int_fault(IntFault f);

template <class T>
struct CheckedInt {
    T value = 0;
    IntFault fault = IntFault::None;
    T get() const {
        if (fault != IntFault::None) throw_int_fault(fault);
        return value;
    }
    operator T() const { return get(); }
};
using U8 = CheckedInt<std::uint8_t>;
using U32 = CheckedInt<std::uint32_t>;
using U64 = CheckedInt<std::uint64_t>;
using I32 = CheckedInt<std::int32_t>;
using I64 = CheckedInt<std::int64_t>;
using USize = CheckedInt<std::size_t>;

// A real tuple of N items; get() checks type and length.
template <std::size_t N>
struct Tuple {
    nb::object obj;
    nb::tuple get() const { return expect_tuple(obj, N); }
};

// Lenient point argument of the geometry submodule: the first three numbers,
// or (0, 0, 0) when fewer than three are given. `given` counts the numbers
// supplied; complete() tells whether there were at least three.
struct LenientPoint {
    std::array<double, 3> p{};
    std::size_t given = 0;
    bool complete() const { return given >= 3; }
    operator const std::array<double, 3>&() const { return p; }
};
struct LenientPoints {
    std::vector<std::array<double, 3>> points;
};

// ---------------------------------------------------------------------------
// Module registration. Each added name is appended to the module's __all__
// (created when missing) before the attribute is set.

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
    cls.def("__init__", [](nb::pointer_and_handle<T> self, nb::args, nb::kwargs) {
        throw_cannot_create(self.h.type());
    });
    return cls;
}

// ---------------------------------------------------------------------------
// Enumerations. Each variant is one shared object stored as a class
// attribute; getters return that same object. int(x) gives the number, == and
// != hold with the same variant or its number, repr and str give
// "Class.Variant", there is no ordering and no constructor, and a parameter of
// the enum type refuses a bare int (TypeError).
//
// Bind with bind_enum<E>(...) and declare QV_ENUM_CASTER(E) at namespace scope
// in every binding file that converts E, before its first use.

template <class E>
struct EnumValue {
    E value;
};

// Runs `f` when the interpreter runs its exit handlers (before module
// teardown): used to release module-lifetime objects and break the
// class <-> variant reference cycles of enumerations.
void at_exit(void (*f)());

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

struct EnumInfo {
    std::string class_name;
    std::vector<std::string> names;
    std::vector<long long> numbers;
};

void install_enum_protocol(nb::handle cls);

template <class E>
nb::class_<EnumValue<E>> bind_enum(nb::module_& m, const char* name, const char* doc,
                                   std::initializer_list<std::pair<const char*, E>> variants) {
    auto cls = add_class<EnumValue<E>>(m, name, doc);
    no_constructor(cls);
    cls.def("__int__", [](const EnumValue<E>& v) { return static_cast<long long>(v.value); });
    cls.def("__hash__", [](const EnumValue<E>& v) {
        return nb::hash(nb::int_(static_cast<long long>(v.value)));
    });
    // __eq__ and __ne__ carry object's signatures, so type checkers accept the overrides.
    cls.def(
        "__eq__",
        [](const EnumValue<E>& a, nb::handle b) -> nb::object {
            if (nb::isinstance<EnumValue<E>>(b))
                return nb::bool_(nb::cast<const EnumValue<E>&>(b).value == a.value);
            if (PyLong_Check(b.ptr()))
                return nb::bool_(nb::int_(static_cast<long long>(a.value)).equal(b));
            return nb::borrow(Py_NotImplemented);
        },
        nb::is_operator(), nb::sig("def __eq__(self, arg: object, /) -> bool"));
    cls.def(
        "__ne__",
        [](const EnumValue<E>& a, nb::handle b) -> nb::object {
            if (nb::isinstance<EnumValue<E>>(b))
                return nb::bool_(nb::cast<const EnumValue<E>&>(b).value != a.value);
            if (PyLong_Check(b.ptr()))
                return nb::bool_(nb::int_(static_cast<long long>(a.value)).not_equal(b));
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

// ---------------------------------------------------------------------------
// NumPy float64 arrays that own their buffer.
using NumpyF64 = nb::ndarray<nb::numpy, double>;
NumpyF64 numpy_f64(std::vector<double>&& data, std::initializer_list<std::size_t> shape);

}  // namespace quorvindel::py

// ---------------------------------------------------------------------------
// Casters.

namespace nanobind::detail {

// New reference to a fast sequence of `src`, or nullptr (no error set) for
// str, bytes and non-sequences.
PyObject* quorvindel_fast_sequence(PyObject* src) noexcept;
bool quorvindel_vec_from_python(PyObject* src, double* out, std::size_t n, std::size_t* got) noexcept;

template <std::size_t N>
struct type_caster<quorvindel::py::Vec<N>> {
    NB_TYPE_CASTER(quorvindel::py::Vec<N>, const_name("collections.abc.Sequence[float]"))

    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        return quorvindel_vec_from_python(src.ptr(), value.data.data(), N, &value.got);
    }
    static handle from_cpp(const quorvindel::py::Vec<N>& v, rv_policy, cleanup_list*) noexcept {
        PyObject* l = PyList_New(N);
        if (!l) return handle();
        for (std::size_t i = 0; i < N; ++i) PyList_SET_ITEM(l, i, PyFloat_FromDouble(v.data[i]));
        return l;
    }
};

bool quorvindel_int_from_python(PyObject* src, bool is_signed, int bits, long long* sv,
                                unsigned long long* uv, quorvindel::py::IntFault* fault) noexcept;

template <class T>
struct type_caster<quorvindel::py::CheckedInt<T>> {
    NB_TYPE_CASTER(quorvindel::py::CheckedInt<T>, const_name("int"))

    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        long long s = 0;
        unsigned long long u = 0;
        if (!quorvindel_int_from_python(src.ptr(), std::is_signed_v<T>, int(sizeof(T) * 8), &s, &u,
                                        &value.fault))
            return false;
        value.value = std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
        return true;
    }
    static handle from_cpp(const quorvindel::py::CheckedInt<T>& v, rv_policy, cleanup_list*) noexcept {
        if constexpr (std::is_signed_v<T>)
            return PyLong_FromLongLong(static_cast<long long>(v.value));
        else
            return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(v.value));
    }
};

template <std::size_t N>
struct type_caster<quorvindel::py::Tuple<N>> {
    NB_TYPE_CASTER(quorvindel::py::Tuple<N>, const_name("tuple"))
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        value.obj = borrow(src);
        return true;
    }
    static handle from_cpp(const quorvindel::py::Tuple<N>& v, rv_policy, cleanup_list*) noexcept {
        return v.obj.inc_ref();
    }
};

bool quorvindel_lenient_point(PyObject* src, double* out, std::size_t* given) noexcept;
bool quorvindel_lenient_points(PyObject* src, std::vector<std::array<double, 3>>* out) noexcept;

template <>
struct type_caster<quorvindel::py::LenientPoint> {
    NB_TYPE_CASTER(quorvindel::py::LenientPoint, const_name("collections.abc.Sequence[float]"))
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        return quorvindel_lenient_point(src.ptr(), value.p.data(), &value.given);
    }
    static handle from_cpp(const quorvindel::py::LenientPoint& v, rv_policy, cleanup_list*) noexcept {
        PyObject* l = PyList_New(3);
        if (!l) return handle();
        for (std::size_t i = 0; i < 3; ++i) PyList_SET_ITEM(l, i, PyFloat_FromDouble(v.p[i]));
        return l;
    }
};

template <>
struct type_caster<quorvindel::py::LenientPoints> {
    NB_TYPE_CASTER(quorvindel::py::LenientPoints, const_name("collections.abc.Sequence[collections.abc.Sequence[float]]"))
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        return quorvindel_lenient_points(src.ptr(), &value.points);
    }
    static handle from_cpp(const quorvindel::py::LenientPoints&, rv_policy, cleanup_list*) noexcept {
        return handle();
    }
};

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

#define QV_ENUM_CASTER(E)                                                         \
    namespace nanobind::detail {                                                  \
    template <>                                                                   \
    struct type_caster<E> : quorvindel_enum_caster<E> {};                         \
    }
