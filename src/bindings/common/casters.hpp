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
//
// The same holds for allocation failure: std::vector, std::string and their
// optional forms use this project's casters below instead of nanobind's,
// which allocate inside noexcept functions (an allocation failure there ends
// the process). Ours record the failure and raise MemoryError when the value
// is read. Never include nanobind/stl/vector.h or nanobind/stl/string.h: the
// two definitions would clash at compile time.
#pragma once

#include <nanobind/nanobind.h>
#include <nanobind/ndarray.h>
#include <nanobind/stl/array.h>
#include <nanobind/stl/detail/nb_list.h>
#include <nanobind/stl/optional.h>
#include <nanobind/stl/pair.h>
#include <nanobind/stl/tuple.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvindel::py {

namespace nb = nanobind;

// A NumPy array of plain numbers (bool, signed and unsigned integers,
// float32, float64; native byte order, any strides) read through the buffer
// protocol, so that converting it costs no Python object per element. Values
// read as float(x) and operator.index(x) give them for each element. Only
// exact numpy.ndarray objects qualify: subclasses (masked arrays, matrices)
// iterate differently and keep the element-by-element path, as do other
// dtypes, 0-d arrays and arrays of more than two dimensions.
class NumberArray {
public:
    NumberArray() = default;
    NumberArray(const NumberArray&) = delete;
    NumberArray& operator=(const NumberArray&) = delete;
    ~NumberArray();

    // False (no error set) when `src` is not such an array.
    bool open(PyObject* src) noexcept;
    int ndim() const { return view_.ndim; }
    std::size_t dim(int i) const { return static_cast<std::size_t>(view_.shape[i]); }
    std::size_t size() const { return ndim() == 1 ? dim(0) : dim(0) * dim(1); }
    bool integral() const { return kind_ == 'i' || kind_ == 'u'; }
    // Row `row` of a 2-D array (dim(1) values), or the whole of a 1-D array;
    // at most `count` values.
    void read_f64(double* out, std::size_t row = 0, std::size_t count = SIZE_MAX) const noexcept;
    // Element i (1-D) or (i, j) (2-D) of an integral array as sign and magnitude.
    void read_int(std::size_t i, std::size_t j, bool* negative, unsigned long long* magnitude) const noexcept;

private:
    Py_buffer view_{};
    bool held_ = false;
    char kind_ = 0;  // 'b' bool, 'i' signed, 'u' unsigned, 'f' float
};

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

// A path a writer opens: ValueError "embedded null byte" (Python's own
// wording) when it holds a NUL, at which the C library would end the name and
// open another file. Call before any work, so nothing is written.
const std::string& checked_path(const std::string& path);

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

template <class T>
struct is_checked_int : std::false_type {};
template <class T>
struct is_checked_int<CheckedInt<T>> : std::true_type {};

// Entry types read from the rows of an (n, N) number array; `converting`:
// nanobind accepts elements that are not exact floats only in its
// converting pass.
template <class T>
struct is_vec_row {
    static constexpr bool value = false, converting = false;
    static constexpr std::size_t size = 0;
};
template <std::size_t N>
struct is_vec_row<std::array<double, N>> {
    static constexpr bool value = true, converting = true;
    static constexpr std::size_t size = N;
    static double* data(std::array<double, N>& a) { return a.data(); }
};
template <std::size_t N>
struct is_vec_row<Vec<N>> {
    static constexpr bool value = true, converting = false;
    static constexpr std::size_t size = N;
    static double* data(Vec<N>& v) { return v.data.data(); }
};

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

// ---------------------------------------------------------------------------
// Casters that cannot end the process. Each converts in from_python (noexcept)
// and, when memory runs out, keeps an empty value and a flag; reading the
// value then throws std::bad_alloc, which reaches Python as MemoryError. A
// caller reading these casters inside another noexcept from_python checks
// `out_of_memory` first (the vector and optional casters below do).

template <class Value_>
struct quorvindel_fallible_caster {
    using Value = Value_;
    template <typename T_> using Cast = movable_cast_t<T_>;
    template <typename T_> static constexpr bool can_cast() { return true; }
    Value value;
    bool out_of_memory = false;

    explicit operator Value*() { return &checked(); }
    explicit operator Value&() { return checked(); }
    explicit operator Value&&() { return std::move(checked()); }

protected:
    Value& checked() {
        if (out_of_memory) throw std::bad_alloc();
        return value;
    }
};

// New reference to a fast sequence of `src`, or nullptr (no error set) for
// str, bytes and non-sequences, and when the list to hold a sequence's items
// cannot be allocated (then *out_of_memory is set, when given).
PyObject* quorvindel_fast_sequence(PyObject* src, bool* out_of_memory = nullptr) noexcept;

// The items of `src` as nanobind's list casters read them: a list or tuple
// as it is, any other sequence through a new tuple left in *temp (new
// reference, or nullptr). Returns nullptr for an exact str or bytes, a
// non-sequence, and (setting *out_of_memory) when that tuple cannot be
// allocated; no error is left set.
PyObject** quorvindel_sequence_items(PyObject* src, std::size_t* size, PyObject** temp,
                                     bool* out_of_memory) noexcept;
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
// The same checks for an integer given as sign and magnitude.
void quorvindel_int_from_parts(bool negative, unsigned long long magnitude, bool is_signed, int bits,
                               long long* sv, unsigned long long* uv, quorvindel::py::IntFault* fault) noexcept;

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
// Sets *out_of_memory (and returns true) when the list cannot be allocated.
bool quorvindel_lenient_points(PyObject* src, std::vector<std::array<double, 3>>* out,
                               bool* out_of_memory) noexcept;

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
struct type_caster<quorvindel::py::LenientPoints> : quorvindel_fallible_caster<quorvindel::py::LenientPoints> {
    static constexpr auto Name = const_name("collections.abc.Sequence[collections.abc.Sequence[float]]");
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        return quorvindel_lenient_points(src.ptr(), &value.points, &out_of_memory);
    }
    static handle from_cpp(const quorvindel::py::LenientPoints&, rv_policy, cleanup_list*) noexcept {
        return handle();
    }
};

template <>
struct type_caster<std::string> : quorvindel_fallible_caster<std::string> {
    static constexpr auto Name = const_name("str");

    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        out_of_memory = false;
        if (!PyUnicode_Check(src.ptr())) return false;
        Py_ssize_t size = 0;
        const char* str = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
        if (!str) {
            PyErr_Clear();
            return false;
        }
        try {
            value.assign(str, static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            std::string().swap(value);
            out_of_memory = true;
        }
        return true;
    }
    static handle from_cpp(const std::string& v, rv_policy, cleanup_list*) noexcept {
        return PyUnicode_FromStringAndSize(v.c_str(), static_cast<Py_ssize_t>(v.size()));
    }
};

template <class C>
constexpr bool quorvindel_is_fallible = requires(const C& c) { c.out_of_memory; };

enum class quorvindel_array_read { filled, refused, not_array };

// Fills `out` from a NumPy array of the shape the entry type needs (filled);
// `not_array` (nothing read) when `src` is not such an array, so that the
// element-by-element path decides. Plain float entries: nanobind accepts an
// element that is not an exact float (every element of a number array) only
// in its converting pass, so there a number array is `refused` outright, as
// element by element it would be. May throw std::bad_alloc.
template <class Entry, class List>
quorvindel_array_read quorvindel_list_from_array(PyObject* src, List& out, uint32_t flags) {
    using quorvindel::py::NumberArray;
    using R = quorvindel_array_read;
    constexpr bool f64 = std::is_same_v<Entry, double>;
    constexpr bool f64_vec = std::is_same_v<Entry, std::vector<double>>;
    using Row = quorvindel::py::is_vec_row<Entry>;
    constexpr bool converting = f64 || f64_vec || Row::converting;
    if constexpr (f64 || f64_vec || quorvindel::py::is_checked_int<Entry>::value || Row::value) {
        if (PyList_CheckExact(src) || PyTuple_CheckExact(src)) return R::not_array;
        NumberArray a;
        if (!a.open(src)) return R::not_array;
        if (converting && !(flags & cast_flags::convert))
            return a.size() != 0 ? R::refused : R::not_array;  // empty: nothing to refuse
        if constexpr (f64) {
            if (a.ndim() != 1) return R::not_array;
            out.resize(a.dim(0));
            a.read_f64(out.data());
        } else if constexpr (f64_vec) {
            if (a.ndim() != 2) return R::not_array;
            out.resize(a.dim(0));
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i].resize(a.dim(1));
                a.read_f64(out[i].data(), i);
            }
        } else if constexpr (quorvindel::py::is_checked_int<Entry>::value) {
            if (a.ndim() != 1 || !a.integral()) return R::not_array;
            using T = decltype(Entry::value);
            out.resize(a.dim(0));
            for (std::size_t i = 0; i < out.size(); ++i) {
                bool negative = false;
                unsigned long long magnitude = 0;
                a.read_int(i, 0, &negative, &magnitude);
                long long s = 0;
                unsigned long long u = 0;
                quorvindel_int_from_parts(negative, magnitude, std::is_signed_v<T>, int(sizeof(T) * 8), &s, &u,
                                          &out[i].fault);
                out[i].value = std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
            }
        } else {
            if (a.ndim() != 2 || a.dim(1) != Row::size) return R::not_array;
            out.resize(a.dim(0));
            for (std::size_t i = 0; i < out.size(); ++i) a.read_f64(Row::data(out[i]), i);
        }
        return R::filled;
    } else {
        (void) src, (void) out, (void) flags;
        return R::not_array;
    }
}

// std::vector: NumPy arrays of the expected shape are read whole; any other
// sequence element by element as nanobind's list caster does (same accepted
// inputs, same refusals, same signature text).
template <class T, class Alloc>
struct type_caster<std::vector<T, Alloc>> : list_caster<std::vector<T, Alloc>, T> {
    using List = std::vector<T, Alloc>;
    using Caster = make_caster<T>;
    bool out_of_memory = false;

    bool from_python(handle src, uint32_t flags, cleanup_list* cleanup) noexcept {
        out_of_memory = false;
        try {
            switch (quorvindel_list_from_array<T>(src.ptr(), this->value, flags)) {
                case quorvindel_array_read::filled: return true;
                case quorvindel_array_read::refused: return false;
                case quorvindel_array_read::not_array: return from_sequence(src, flags, cleanup);
            }
            return false;
        } catch (const std::bad_alloc&) {
            List().swap(this->value);
            out_of_memory = true;
            return true;
        } catch (...) {
            return false;
        }
    }

    explicit operator List*() { return &checked(); }
    explicit operator List&() { return checked(); }
    explicit operator List&&() { return std::move(checked()); }

private:
    List& checked() {
        if (out_of_memory) throw std::bad_alloc();
        return this->value;
    }

    bool from_sequence(handle src, uint32_t flags, cleanup_list* cleanup) {
        std::size_t size = 0;
        PyObject* temp = nullptr;
        bool no_memory = false;
        PyObject** o = quorvindel_sequence_items(src.ptr(), &size, &temp, &no_memory);
        object hold = steal(temp);
        this->value.clear();
        if (no_memory) throw std::bad_alloc();
        if (!o) return false;
        this->value.reserve(size);
        flags = flags_for_local_caster<T>(flags);
        for (std::size_t i = 0; i < size; ++i) {
            Caster caster;
            if (!caster.from_python(o[i], flags, cleanup) || !caster.template can_cast<T>()) return false;
            if constexpr (quorvindel_is_fallible<Caster>)
                if (caster.out_of_memory) throw std::bad_alloc();
            this->value.push_back(caster.operator cast_t<T>());
        }
        return true;
    }
};

// std::optional of a string or a vector: None, or the inner caster's value
// with its allocation failure carried over.
template <class T>
struct quorvindel_optional_caster : quorvindel_fallible_caster<std::optional<T>> {
    using Caster = make_caster<T>;
    static constexpr auto Name = optional_name(Caster::Name);

    bool from_python(handle src, uint32_t flags, cleanup_list* cleanup) noexcept {
        this->out_of_memory = false;
        this->value.reset();
        if (src.is_none()) return true;
        Caster caster;
        if (!caster.from_python(src, flags_for_local_caster<T>(flags), cleanup) || !caster.template can_cast<T>())
            return false;
        if (caster.out_of_memory) {
            this->out_of_memory = true;
            return true;
        }
        this->value.emplace(std::move(caster.value));
        return true;
    }
    template <typename T_>
    static handle from_cpp(T_&& v, rv_policy policy, cleanup_list* cleanup) noexcept {
        if (!v) return none().release();
        return Caster::from_cpp(forward_like_<T_>(*v), policy, cleanup);
    }
};

template <class T, class Alloc>
struct type_caster<std::optional<std::vector<T, Alloc>>> : quorvindel_optional_caster<std::vector<T, Alloc>> {};
template <>
struct type_caster<std::optional<std::string>> : quorvindel_optional_caster<std::string> {};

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

// The array fast path for hand-written list converters: fills `out` from a
// NumPy number array of shape (n, N) and returns true; false when `h` is
// anything else, so that the caller's element-by-element path decides.
template <std::size_t N>
bool vec_list_from_array(nb::handle h, std::vector<std::array<double, N>>& out) {
    return nb::detail::quorvindel_list_from_array<std::array<double, N>>(h.ptr(), out, nb::detail::cast_flags::convert) ==
           nb::detail::quorvindel_array_read::filled;
}

// The same for unsigned integers: an integral NumPy array of shape (n,)
// (cols == 0) or (n, cols) whose values all fit in T fills `out` row-major
// and returns true. Anything else, a negative value or one too large returns
// false: the caller's element-by-element path then decides and raises.
template <class T>
bool uints_from_array(nb::handle h, std::size_t cols, std::vector<T>& out) {
    static_assert(std::is_unsigned_v<T>);
    if (PyList_CheckExact(h.ptr()) || PyTuple_CheckExact(h.ptr())) return false;
    NumberArray a;
    if (!a.open(h.ptr()) || !a.integral() || a.ndim() != (cols ? 2 : 1) || (cols && a.dim(1) != cols)) return false;
    const std::size_t width = cols ? cols : 1;
    out.resize(a.dim(0) * width);
    for (std::size_t i = 0; i < a.dim(0); ++i)
        for (std::size_t j = 0; j < width; ++j) {
            bool negative = false;
            unsigned long long magnitude = 0;
            a.read_int(i, j, &negative, &magnitude);
            if (negative || magnitude > std::numeric_limits<T>::max()) {
                out.clear();
                return false;
            }
            out[i * width + j] = static_cast<T>(magnitude);
        }
    return true;
}

}  // namespace quorvindel::py

#define QV_ENUM_CASTER(E)                                                         \
    namespace nanobind::detail {                                                  \
    template <>                                                                   \
    struct type_caster<E> : quorvindel_enum_caster<E> {};                         \
    }
