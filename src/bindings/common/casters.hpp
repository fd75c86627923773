// Every nanobind type caster of the bindings, declared once for every binding
// file (through bindings/common/bindings.hpp, before the file's own code), so
// that no two files convert a type differently:
// - the argument types of arguments.hpp (Vec<N>, U32, Tuple<Ts...>,
//   LenientPoint, LenientPoints) and the names of its type-text tags;
// - std::string, std::vector and their optional forms, which replace
//   nanobind's (see below), with NumPy fast paths for number lists;
// - nanobind's own casters for std::optional and std::string_view, and for
//   std::array, std::pair and std::tuple return values (nanobind reads a list
//   argument of these in place while converting its items, which Python code
//   run by an item can free: take Vec<N>, Tuple<Ts...> or std::vector instead;
//   std::array refuses to compile as a parameter);
// - the enumerations bound with bind_enum, listed at the end.
//
// Allocation failure: std::vector, std::string and their optional forms use
// this project's casters below instead of nanobind's, which allocate inside
// noexcept functions (an allocation failure there ends the process). Ours
// record the failure and raise MemoryError when the value is read. Never
// include nanobind/stl/vector.h or nanobind/stl/string.h: the two definitions
// would clash at compile time.
#pragma once

#ifndef QV_BINDINGS_HPP
#error "include bindings/common/bindings.hpp, which includes this header with the others"
#endif

#include <nanobind/nanobind.h>
#include <nanobind/stl/detail/nb_array.h>
#include <nanobind/stl/detail/nb_list.h>
#include <nanobind/stl/optional.h>
#include <nanobind/stl/pair.h>
#include <nanobind/stl/string_view.h>
#include <nanobind/stl/tuple.h>

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bindings/common/arguments.hpp"
#include "bindings/common/enums.hpp"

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
    template <typename T_>
    using Cast = movable_cast_t<T_>;
    template <typename T_>
    static constexpr bool can_cast() {
        return true;
    }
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

// ---------------------------------------------------------------------------
// Reading a sequence's items while converting them. Converting an item can run
// Python code (__float__, __index__, a nested sequence's __len__ or
// __getitem__), and that code can shrink, clear or refill any list being read,
// the one holding the item or one around it, freeing the item array a reader
// walks. So a list is read in place only until Python code may run: before
// converting an item that is not an inert number (below; for a reader of
// floats, any float), a reader replaces its own list, and every list still
// read in place around it, with a private tuple copy (still equal to the list,
// as nothing ran), which holds the items until the reader closes. A tuple
// cannot change, and any other sequence is read through a copy already. A
// list or tuple item read by a reader of its own (rows of a list of points)
// counts as inert for the reader around it: the inner reader guards the outer
// list when one of its own items needs it.

// A float, a bool or an int of magnitude below 2**60 (converting a larger
// one may raise, and raising may run a finalizer).
inline bool quorvindel_inert_number(PyObject* o) noexcept {
    PyTypeObject* t = Py_TYPE(o);
    if (t == &PyFloat_Type || t == &PyBool_Type) return true;
    if (t != &PyLong_Type) return false;
#if PY_VERSION_HEX < 0x030C0000
    const Py_ssize_t digits = Py_SIZE(o);  // at most two 30-bit digits
    return digits >= -2 && digits <= 2;
#else
    // The interpreter's own test for a one-digit int (the int layout is
    // private from 3.12 on); two-digit ints take the copying path there.
    return PyUnstable_Long_IsCompact(reinterpret_cast<PyLongObject*>(o));
#endif
}
// What PyFloat_AsDouble reads without running Python code: an inert number
// or any float (a subclass's value is read directly, as numpy.float64's).
inline bool quorvindel_inert_f64(PyObject* o) noexcept { return quorvindel_inert_number(o) || PyFloat_Check(o); }
// A float subclass defined by an extension module (numpy.float64): such a
// type lives as long as the process, so its ancestry is checked once.
inline PyTypeObject* quorvindel_static_float_type = nullptr;
// A list or tuple of at most 16 inert numbers or lists or tuples of them:
// ([x, y, z] rows, (index, [x, y, z], radius) records).
bool quorvindel_inert_record(PyObject* o) noexcept;

// No garbage collection in its scope: a finalizer run by a collection could
// change a list while we copy it.
struct quorvindel_no_collection {
    quorvindel_no_collection() noexcept : collecting(PyGC_Disable() != 0) {}
    ~quorvindel_no_collection() {
        if (collecting) PyGC_Enable();
    }
    quorvindel_no_collection(const quorvindel_no_collection&) = delete;
    quorvindel_no_collection& operator=(const quorvindel_no_collection&) = delete;
    const bool collecting;
};

class quorvindel_sequence_reader {
public:
    quorvindel_sequence_reader() = default;
    quorvindel_sequence_reader(const quorvindel_sequence_reader&) = delete;
    quorvindel_sequence_reader& operator=(const quorvindel_sequence_reader&) = delete;
    ~quorvindel_sequence_reader() {
        if (linked_) unlink();
        Py_XDECREF(seq_);
    }

    // Any sequence but a str or bytes (subclasses included), as
    // PySequence_Fast reads it.
    bool open_fast(PyObject* src, bool rows = false) noexcept;
    // As nanobind's list casters read: an exact str or bytes and non-sequences
    // are refused; a list or tuple is read as it is, any other sequence
    // through a tuple.
    bool open_items(PyObject* src, bool rows = false) noexcept {
        if (!PyTuple_CheckExact(src) && !PyList_CheckExact(src)) return open_other_items(src, rows);
        Py_INCREF(src);
        set(src, PyList_CheckExact(src), rows);
        return true;
    }
    // Both return false with no error set when `src` is refused, and also
    // when the copy of a sequence cannot be allocated: out_of_memory() tells.
    // `rows`: items are read with row(), whose lists are read by readers.

    std::size_t size() const noexcept { return size_; }
    // Item i, ready to be converted; nullptr (out_of_memory() then true) when
    // a private copy cannot be allocated.
    PyObject* item(std::size_t i) noexcept {
        PyObject* o = items_[i];
        return quorvindel_inert_number(o) ? o : guarded(i);
    }
    // The same for an item the caller reads as a float (PyFloat_AsDouble).
    PyObject* f64_item(std::size_t i) noexcept {
        PyObject* o = items_[i];
        return Py_IS_TYPE(o, &PyFloat_Type) || Py_IS_TYPE(o, quorvindel_static_float_type) ? o : f64_other(i);
    }
    // The same for an item that, when it is a list or a tuple, the caller
    // converts with a reader of its own.
    PyObject* row(std::size_t i) noexcept {
        PyObject* o = items_[i];
        return quorvindel_inert_number(o) || PyList_CheckExact(o) || PyTuple_CheckExact(o) ? o : guarded(i);
    }
    // For callers that walk the items themselves: takes the private copy at
    // once unless every item is an inert number or record. False when it
    // cannot be allocated.
    bool hold_unless_inert() noexcept;
    // The number of elements in the rows, before any is converted: the sum
    // of the lengths of the items that are sequences (a str or bytes counts
    // 0). The maximum when a private copy cannot be allocated.
    std::uint64_t row_elements() noexcept;
    // The sequence read, as a new reference: the caller's list or tuple, or
    // the private copy.
    PyObject* release() noexcept;
    bool out_of_memory() const noexcept { return out_of_memory_; }

private:
    void set(PyObject* seq, bool shared, bool rows) noexcept {
        seq_ = seq;
        shared_ = shared;
        size_ = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq));
        items_ = PySequence_Fast_ITEMS(seq);
        if (rows && shared) link();
    }
    bool open_other_items(PyObject* src, bool rows) noexcept;
    void link() noexcept;
    bool hold() noexcept;
    PyObject* guarded(std::size_t i) noexcept;
    PyObject* f64_other(std::size_t i) noexcept;
    void unlink() noexcept;

    PyObject* seq_ = nullptr;  // strong reference
    PyObject** items_ = nullptr;
    std::size_t size_ = 0;
    bool shared_ = false;          // seq_ is a list other code can change
    bool linked_ = false;          // in the thread's chain of readers around nested ones
    bool around_guarded_ = false;  // the lists around it are private now
    bool out_of_memory_ = false;
    quorvindel_sequence_reader* outer_ = nullptr;  // next reader out in the chain
};

// Casters that read a list or tuple with a reader of their own, or never run
// Python code, declare `guards_rows`: a reader gives them list and tuple items
// through row().
template <class C>
constexpr bool quorvindel_guards_rows = requires { C::guards_rows; };

// ---------------------------------------------------------------------------
// Type texts. The tags of arguments.hpp show as the names of the stubs'
// aliases (cmake/make_stubs.py defines them); the argument types that read
// the same forms take the same names as parameters, and as results the list
// types they return.
template <class T>
struct type_caster<T, enable_if_t<quorvindel::py::TypeText<T>>> {
    static constexpr auto Name = const_name(T::type_text);
};

// `in` as a parameter's type, `out` as a result's (nanobind's io_name, for
// texts built from others).
template <class In, class Out>
constexpr auto quorvindel_io_name(const In& in, const Out& out) {
    return const_name('@') + in + const_name('@') + out + const_name('@');
}
template <class Tag, std::size_t N>
constexpr auto quorvindel_io_name(const char (&out)[N]) {
    return quorvindel_io_name(make_caster<Tag>::Name, const_name(out));
}

bool quorvindel_vec_from_python(PyObject* src, double* out, std::size_t n, std::size_t* got) noexcept;
// Fills `out` (Py_SIZE(src) rows of `width`) from a list or tuple `src` whose
// items are lists or tuples of `width` inert numbers; false at the first
// other item.
bool quorvindel_number_rows(PyObject* src, std::size_t width, double* out) noexcept;

template <std::size_t N>
struct type_caster<quorvindel::py::Vec<N>> {
    NB_TYPE_CASTER(quorvindel::py::Vec<N>, (quorvindel_io_name<quorvindel::py::Floats>("list[float]")))
    static constexpr bool guards_rows = true;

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

bool quorvindel_int_from_python(PyObject* src, bool is_signed, int bits, long long* sv, unsigned long long* uv,
                                quorvindel::py::IntFault* fault) noexcept;
// The same checks for an integer given as sign and magnitude.
void quorvindel_int_from_parts(bool negative, unsigned long long magnitude, bool is_signed, int bits, long long* sv,
                               unsigned long long* uv, quorvindel::py::IntFault* fault) noexcept;

template <class T>
struct type_caster<quorvindel::py::CheckedInt<T>> {
    NB_TYPE_CASTER(quorvindel::py::CheckedInt<T>, const_name("int"))

    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        long long s = 0;
        unsigned long long u = 0;
        if (!quorvindel_int_from_python(src.ptr(), std::is_signed_v<T>, int(sizeof(T) * 8), &s, &u, &value.fault))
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

template <class... Ts>
struct type_caster<quorvindel::py::Tuple<Ts...>> {
    NB_TYPE_CASTER(quorvindel::py::Tuple<Ts...>,
                   const_name("tuple[") + concat(make_caster<Ts>::Name...) + const_name("]"))
    static constexpr bool guards_rows = true;
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        value.obj = borrow(src);
        return true;
    }
    static handle from_cpp(const quorvindel::py::Tuple<Ts...>& v, rv_policy, cleanup_list*) noexcept {
        return v.obj.inc_ref();
    }
};

bool quorvindel_lenient_point(PyObject* src, double* out, std::size_t* given) noexcept;
// Sets *out_of_memory (and returns true) when the list cannot be allocated.
bool quorvindel_lenient_points(PyObject* src, std::vector<std::array<double, 3>>* out, bool* out_of_memory) noexcept;

template <>
struct type_caster<quorvindel::py::LenientPoint> {
    NB_TYPE_CASTER(quorvindel::py::LenientPoint, (quorvindel_io_name<quorvindel::py::Floats>("list[float]")))
    static constexpr bool guards_rows = true;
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
    static constexpr auto Name = make_caster<quorvindel::py::FloatRows>::Name;
    bool from_python(handle src, uint32_t, cleanup_list*) noexcept {
        return quorvindel_lenient_points(src.ptr(), &value.points, &out_of_memory);
    }
    static handle from_cpp(const quorvindel::py::LenientPoints&, rv_policy, cleanup_list*) noexcept { return handle(); }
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

// The size of a row's elements when T is a row (a std::vector), else 0.
template <class T>
constexpr std::size_t quorvindel_row_element_size = 0;
template <class T, class Alloc>
constexpr std::size_t quorvindel_row_element_size<std::vector<T, Alloc>> = sizeof(T);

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
            quorvindel::py::check_rows_alloc(a.dim(0), sizeof(double));
            out.resize(a.dim(0));
            a.read_f64(out.data());
        } else if constexpr (f64_vec) {
            if (a.ndim() != 2) return R::not_array;
            quorvindel::py::check_rows_alloc(a.dim(0), sizeof(Entry), a.size(), sizeof(double));
            out.resize(a.dim(0));
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i].resize(a.dim(1));
                a.read_f64(out[i].data(), i);
            }
        } else if constexpr (quorvindel::py::is_checked_int<Entry>::value) {
            if (a.ndim() != 1 || !a.integral()) return R::not_array;
            using T = decltype(Entry::value);
            quorvindel::py::check_rows_alloc(a.dim(0), sizeof(Entry));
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
            quorvindel::py::check_rows_alloc(a.dim(0), sizeof(Entry));
            out.resize(a.dim(0));
            for (std::size_t i = 0; i < out.size(); ++i) a.read_f64(Row::data(out[i]), i);
        }
        return R::filled;
    } else {
        (void)src, (void)out, (void)flags;
        return R::not_array;
    }
}

// std::array: nanobind's caster for results; as a parameter it would read a
// list in place (see above).
template <class T, std::size_t N>
struct type_caster<std::array<T, N>> : array_caster<std::array<T, N>, T, N> {
    template <class U>
    static constexpr bool parameter = false;
    bool from_python(handle, uint32_t, cleanup_list*) noexcept {
        static_assert(parameter<T>, "take a fixed-length sequence parameter as Vec<N>");
        return false;
    }
};

// The parameter text of a std::vector of T: the stubs' alias for a list that
// quorvindel_list_from_array also reads from a NumPy array, else nanobind's
// list text. Results keep nanobind's texts.
template <class T, class Default>
constexpr auto quorvindel_list_name(const Default& text) {
    using namespace quorvindel::py;
    if constexpr (std::is_same_v<T, double>)
        return quorvindel_io_name<Floats>("list[float]");
    else if constexpr (is_checked_int<T>::value)
        return quorvindel_io_name<Ints>("list[int]");
    else if constexpr (std::is_same_v<T, std::vector<double>> || is_vec_row<T>::value)
        return quorvindel_io_name<FloatRows>("list[list[float]]");
    else
        return text;
}

// std::vector: NumPy arrays of the expected shape are read whole; any other
// sequence element by element as nanobind's list caster does (same accepted
// inputs, same refusals). Its signature text names the arrays it reads.
template <class T, class Alloc>
struct type_caster<std::vector<T, Alloc>> : list_caster<std::vector<T, Alloc>, T> {
    using List = std::vector<T, Alloc>;
    using Caster = make_caster<T>;
    static constexpr auto Name = quorvindel_list_name<T>(list_caster<List, T>::Name);
    static constexpr bool guards_rows = true;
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
        quorvindel_sequence_reader seq;
        this->value.clear();
        if (!seq.open_items(src.ptr(), quorvindel_guards_rows<Caster>)) {
            if (seq.out_of_memory()) throw std::bad_alloc();
            return false;
        }
        // Rows: the elements of the lists and arrays among them are counted
        // too, before anything is allocated. A row this count cannot see (any
        // other sequence) or one that grew meanwhile is checked as it is
        // converted.
        constexpr std::size_t element_size = quorvindel_row_element_size<T>;
        std::uint64_t counted = 0, elements = 0;
        if constexpr (element_size != 0) counted = seq.row_elements();
        quorvindel::py::check_rows_alloc(seq.size(), sizeof(T), counted, element_size);
        this->value.reserve(seq.size());
        flags = flags_for_local_caster<T>(flags);
        for (std::size_t i = 0; i < seq.size(); ++i) {
            PyObject* o = quorvindel_guards_rows<Caster> ? seq.row(i)
                          : std::is_floating_point_v<T>  ? seq.f64_item(i)
                                                         : seq.item(i);
            if (!o) throw std::bad_alloc();
            if constexpr (std::is_same_v<T, double>) {
                if (PyFloat_CheckExact(o)) {  // as nanobind's caster reads it
                    this->value.push_back(PyFloat_AS_DOUBLE(o));
                    continue;
                }
            }
            Caster caster;
            if (!caster.from_python(o, flags, cleanup) || !caster.template can_cast<T>()) return false;
            if constexpr (quorvindel_is_fallible<Caster>)
                if (caster.out_of_memory) throw std::bad_alloc();
            this->value.push_back(caster.operator cast_t<T>());
            if constexpr (element_size != 0) {
                elements += this->value.back().size();
                if (elements > counted) quorvindel::py::check_rows_alloc(seq.size(), sizeof(T), elements, element_size);
            }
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

}  // namespace nanobind::detail

namespace quorvindel::py {

// The fast paths for hand-written list converters: fills `out` from a NumPy
// number array of shape (n, N), or from a list or tuple of lists or tuples of
// N inert numbers (read in place in one pass: reading them runs no Python
// code), and returns true; false when `h` is anything else, so that the
// caller's element-by-element path decides.
template <std::size_t N>
bool vec_list_from_array(nb::handle h, std::vector<std::array<double, N>>& out) {
    static_assert(sizeof(std::array<double, N>) == N * sizeof(double), "rows must lie end to end");
    if (PyList_CheckExact(h.ptr()) || PyTuple_CheckExact(h.ptr())) {
        check_rows_alloc(static_cast<std::size_t>(Py_SIZE(h.ptr())), sizeof(std::array<double, N>));
        out.resize(static_cast<std::size_t>(Py_SIZE(h.ptr())));
        if (out.empty() || nb::detail::quorvindel_number_rows(h.ptr(), N, out[0].data())) return true;
        out.clear();
        return false;
    }
    return nb::detail::quorvindel_list_from_array<std::array<double, N>>(h.ptr(), out,
                                                                         nb::detail::cast_flags::convert) ==
           nb::detail::quorvindel_array_read::filled;
}

}  // namespace quorvindel::py

// ---------------------------------------------------------------------------
// Enumerations bound with bind_enum. Each one's caster is declared here, once,
// for every binding file; bind_enum refuses an enumeration missing from this
// list. The opaque declarations name the core's enumerations without their
// headers; the compiler checks them against the definitions wherever both
// are seen (every binding of an enumeration includes its core header).

#define QV_ENUM_CASTER(E)                                 \
    namespace nanobind::detail {                          \
    template <>                                           \
    struct type_caster<E> : quorvindel_enum_caster<E> {}; \
    }

namespace quorvindel {
namespace constraints {
enum class IslandSleepState : std::uint8_t;
enum class SolverType : std::uint8_t;
}  // namespace constraints
namespace lbm {
enum class LbmBoundary : std::uint8_t;
}  // namespace lbm
namespace materials {
enum class MaterialClass : std::uint8_t;
}  // namespace materials
namespace rigid {
enum class JointType : std::uint8_t;
enum class ShapeType : std::uint8_t;
enum class WakeReason : std::uint8_t;
}  // namespace rigid
namespace vehicle {
enum class DiffType : std::uint8_t;
enum class SuspensionKind : std::uint8_t;
}  // namespace vehicle
namespace viz {
enum class ColormapKind : std::uint8_t;
enum class ToneMapping : std::uint8_t;
}  // namespace viz
namespace world {
enum class ConstraintType : std::uint8_t;
}  // namespace world
}  // namespace quorvindel

QV_ENUM_CASTER(quorvindel::constraints::IslandSleepState)
QV_ENUM_CASTER(quorvindel::constraints::SolverType)
QV_ENUM_CASTER(quorvindel::lbm::LbmBoundary)
QV_ENUM_CASTER(quorvindel::materials::MaterialClass)
QV_ENUM_CASTER(quorvindel::rigid::JointType)
QV_ENUM_CASTER(quorvindel::rigid::ShapeType)
QV_ENUM_CASTER(quorvindel::rigid::WakeReason)
QV_ENUM_CASTER(quorvindel::vehicle::DiffType)
QV_ENUM_CASTER(quorvindel::vehicle::SuspensionKind)
QV_ENUM_CASTER(quorvindel::viz::ColormapKind)
QV_ENUM_CASTER(quorvindel::viz::ToneMapping)
QV_ENUM_CASTER(quorvindel::world::ConstraintType)
