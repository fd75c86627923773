// The argument types' out-of-line parts, the NumPy number reader and the
// function-style conversions (see arguments.hpp).
#include "bindings/common/bindings.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvindel::py {

// held_ is set only once PyObject_GetBuffer succeeds, so the release happens only for a buffer
// that was actually acquired.
NumberArray::~NumberArray() {
    if (held_) PyBuffer_Release(&view_);
}

// Only objects whose type name is exactly numpy.ndarray are tried. held_ stays set even when the
// format check then fails and false is returned, so the destructor still releases the view.
bool NumberArray::open(PyObject* src) noexcept {
    if (std::strcmp(Py_TYPE(src)->tp_name, "numpy.ndarray") != 0) return false;
    // PyBUF_STRIDES accepts non-contiguous views. On failure the error is cleared, so the caller
    // can fall back to another reader with no pending exception.
    if (PyObject_GetBuffer(src, &view_, PyBUF_STRIDES | PyBUF_FORMAT) != 0) {
        PyErr_Clear();
        return false;
    }
    held_ = true;
    // The format is one type code, with at most a byte-order mark meaning
    // the native order; the element width comes from itemsize.
    const char* f = view_.format ? view_.format : "B";
    // A '<' mark counts as native only on little-endian hosts. '>' and '!' stay in place and fail
    // the single-code check below.
    if (*f == '@' || *f == '=' || (*f == '<' && std::endian::native == std::endian::little)) ++f;
    // After at most one mark, exactly one type code must remain, and the array must be one- or
    // two-dimensional.
    if (f[0] == 0 || f[1] != 0 || view_.ndim < 1 || view_.ndim > 2) return false;
    const Py_ssize_t w = view_.itemsize;
    switch (f[0]) {
        // bool is accepted only at one byte per element.
        case '?': kind_ = w == 1 ? 'b' : 0; break;
        case 'b':
        case 'h':
        case 'i':
        case 'l':
        case 'q': kind_ = 'i'; break;
        case 'B':
        case 'H':
        case 'I':
        case 'L':
        case 'Q': kind_ = 'u'; break;
        case 'f': kind_ = w == 4 ? 'f' : 0; break;
        case 'd': kind_ = w == 8 ? 'f' : 0; break;
        default: kind_ = 0;
    }
    // Integer codes are kept only for widths the readers can load. For example, 'l' with itemsize
    // 8 becomes 'i'.
    if ((kind_ == 'i' || kind_ == 'u') && w != 1 && w != 2 && w != 4 && w != 8) kind_ = 0;
    return kind_ != 0;
}

namespace {

// memcpy removes any alignment requirement, which matters because strided views can point at
// unaligned elements.
template <class T>
T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Steps stride bytes per element; the stride may be negative. 64-bit integers beyond 2^53 are
// rounded by the conversion to double.
template <class T>
void copy_as_f64(const char* p, Py_ssize_t stride, std::size_t n, double* out) {
    for (std::size_t i = 0; i < n; ++i, p += stride) out[i] = static_cast<double>(load<T>(p));
}

}  // namespace

// A 1-D array is read whole and row is ignored. A 2-D array reads row row, which must be less than
// dim(0).
void NumberArray::read_f64(double* out, std::size_t row, std::size_t count) const noexcept {
    const char* p = static_cast<const char*>(view_.buf);
    std::size_t n = dim(0);
    Py_ssize_t stride = view_.strides[0];
    if (view_.ndim == 2) {
        p += static_cast<Py_ssize_t>(row) * view_.strides[0];
        n = dim(1);
        stride = view_.strides[1];
    }
    // At most count values are written. If the row is shorter, for example 3 elements with count
    // 5, out[3] and out[4] are left untouched.
    n = std::min(n, count);
    const Py_ssize_t w = view_.itemsize;
    switch (kind_) {
        case 'b':
            // Any nonzero byte reads as 1.0.
            for (std::size_t i = 0; i < n; ++i, p += stride) out[i] = *p != 0 ? 1.0 : 0.0;
            break;
        case 'f':
            if (w == 8)
                copy_as_f64<double>(p, stride, n, out);
            else
                copy_as_f64<float>(p, stride, n, out);
            break;
        case 'i':
            if (w == 8)
                copy_as_f64<std::int64_t>(p, stride, n, out);
            else if (w == 4)
                copy_as_f64<std::int32_t>(p, stride, n, out);
            else if (w == 2)
                copy_as_f64<std::int16_t>(p, stride, n, out);
            else
                copy_as_f64<std::int8_t>(p, stride, n, out);
            break;
        // Only 'u' reaches this branch, because open leaves kind_ as 'b', 'f', 'i' or 'u'.
        default:
            if (w == 8)
                copy_as_f64<std::uint64_t>(p, stride, n, out);
            else if (w == 4)
                copy_as_f64<std::uint32_t>(p, stride, n, out);
            else if (w == 2)
                copy_as_f64<std::uint16_t>(p, stride, n, out);
            else
                copy_as_f64<std::uint8_t>(p, stride, n, out);
    }
}

// Every kind other than 'u' is loaded as signed at itemsize width, and j is used only for
// two-dimensional arrays.
void NumberArray::read_int(std::size_t i, std::size_t j, bool* negative, unsigned long long* magnitude) const noexcept {
    const char* p = static_cast<const char*>(view_.buf) + static_cast<Py_ssize_t>(i) * view_.strides[0];
    if (view_.ndim == 2) p += static_cast<Py_ssize_t>(j) * view_.strides[1];
    const Py_ssize_t w = view_.itemsize;
    if (kind_ == 'u') {
        *negative = false;
        *magnitude = w == 8   ? load<std::uint64_t>(p)
                     : w == 4 ? load<std::uint32_t>(p)
                     : w == 2 ? load<std::uint16_t>(p)
                              : load<std::uint8_t>(p);
        return;
    }
    const long long v = w == 8   ? load<std::int64_t>(p)
                        : w == 4 ? load<std::int32_t>(p)
                        : w == 2 ? load<std::int16_t>(p)
                                 : load<std::int8_t>(p);
    *negative = v < 0;
    // Two's complement negation in unsigned arithmetic, exact for INT64_MIN too.
    *magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

std::string py_type_name(nb::handle h) { return nb::cast<std::string>(nb::str(h.type().attr("__name__"))); }

void already_mutably_borrowed() { throw std::runtime_error("Already mutably borrowed"); }

// Refuses paths with an embedded NUL with ValueError. Otherwise the same string is returned.
const std::string& checked_path(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw nb::value_error("embedded null byte");
    return path;
}

void throw_sequence_length(std::size_t expected, std::size_t got) {
    throw nb::value_error(
        ("expected a sequence of length " + std::to_string(expected) + " (got " + std::to_string(got) + ")").c_str());
}

// The OverflowError is set first and then thrown as nb::python_error, so nanobind passes that
// exact exception on to Python.
void throw_int_fault(IntFault f) {
    if (f == IntFault::Negative)
        PyErr_SetString(PyExc_OverflowError, "can't convert negative int to unsigned");
    else
        PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
    throw nb::python_error();
}

// -1.0 is also a valid result, so only an error flag marks a failure.
double to_f64(nb::handle h) {
    double d = PyFloat_AsDouble(h.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw nb::python_error();
    return d;
}

namespace {
std::string arg_prefix(const char* arg) { return arg ? std::string("argument '") + arg + "': " : std::string(); }

// A str is refused as a sequence here, which matches the PyUnicode_Check tests in the callers.
[[noreturn]] void throw_not_sequence(nb::handle h, const char* arg = nullptr) {
    throw nb::type_error(
        (arg_prefix(arg) + "'" + py_type_name(h) + "' object cannot be converted to 'Sequence'").c_str());
}
}  // namespace

// Fills exactly n doubles. When the fast reader fails, the error type depends on whether the input
// is a sequence at all: a str or non-sequence gets the 'Sequence' TypeError, anything else the
// items-must-be-numbers TypeError.
void to_f64_array(nb::handle h, double* out, std::size_t n) {
    std::size_t got = 0;
    if (!nb::detail::quorvindel_vec_from_python(h.ptr(), out, n, &got)) {
        if (PyUnicode_Check(h.ptr()) || !PySequence_Check(h.ptr())) throw_not_sequence(h);
        throw nb::type_error("sequence items must be numbers");
    }
    // For example, n = 3 with two items raises ValueError "expected a sequence of length 3 (got
    // 2)".
    if (got != n) throw_sequence_length(n, got);
}

namespace {
// Separates out-of-memory from wrong input, so an allocation failure is not reported as a type
// error.
void open_sequence(nb::detail::quorvindel_sequence_reader& seq, nb::handle h, const char* arg) {
    if (seq.open_fast(h.ptr())) return;
    if (seq.out_of_memory()) throw std::bad_alloc();
    throw_not_sequence(h, arg);
}
}  // namespace

Records::Records(nb::handle h, const char* arg) {
    nb::detail::quorvindel_sequence_reader seq;
    open_sequence(seq, h, arg);
    // steal takes over the reference release() returns, so Records owns the sequence from then on.
    if (!seq.hold_unless_inert()) throw std::bad_alloc();
    hold(nb::steal(seq.release()));
}

// Snapshots the dict's items into a tuple, so later changes to the dict do not affect the records
// being read.
Records Records::dict_items(nb::handle dict, const char* arg) {
    if (!PyDict_Check(dict.ptr()))
        throw nb::type_error(
            (arg_prefix(arg) + "'" + py_type_name(dict) + "' object cannot be converted to 'PyDict'").c_str());
    PyObject* pairs = nullptr;
    {
        // The list of pairs is ours for a moment only, but a finalizer run by
        // a collection could still reach it (gc.get_objects) while it is
        // built or copied.
        const nb::detail::quorvindel_no_collection no_collection;
        PyObject* list = PyDict_Items(dict.ptr());
        if (list) {
            pairs = PyList_AsTuple(list);
            Py_DECREF(list);
        }
    }
    // If either PyDict_Items or PyList_AsTuple fails, its Python error is still set and is
    // rethrown here.
    if (!pairs) throw nb::python_error();
    Records r;
    r.hold(nb::steal(pairs));
    return r;
}

// size_ and items_ point into seq_'s storage, which Records keeps alive by holding seq_.
void Records::hold(nb::object seq) {
    seq_ = std::move(seq);
    size_ = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq_.ptr()));
    items_ = PySequence_Fast_ITEMS(seq_.ptr());
}

// The array reader is tried first. Only when it does not fill the vector does the generic per-item
// sequence path run.
std::vector<double> to_f64_list(nb::handle h, const char* arg) {
    std::vector<double> values;
    if (nb::detail::quorvindel_list_from_array<double>(h.ptr(), values, nb::detail::cast_flags::convert) ==
        nb::detail::quorvindel_array_read::filled)
        return values;
    nb::detail::quorvindel_sequence_reader seq;
    open_sequence(seq, h, arg);
    // The size is checked before the vector is allocated.
    check_rows_alloc(seq.size(), sizeof(double));
    std::vector<double> out(seq.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A null item is treated as an allocation failure.
        PyObject* o = seq.f64_item(i);
        if (!o) throw std::bad_alloc();
        if (PyFloat_CheckExact(o)) {
            out[i] = PyFloat_AS_DOUBLE(o);
            continue;
        }
        const double d = PyFloat_AsDouble(o);
        // The Python error is cleared and replaced with a TypeError naming the argument and the
        // offending item's type.
        if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            throw nb::type_error(
                (arg_prefix(arg) + "'" + py_type_name(o) + "' object cannot be interpreted as a float").c_str());
        }
        out[i] = d;
    }
    return out;
}

// The bit width comes from sizeof(T)*8, for example 32 for std::uint32_t. A non-integer raises
// TypeError, and a range fault raises OverflowError.
template <class T>
static T to_checked_int(nb::handle h) {
    long long s = 0;
    unsigned long long u = 0;
    IntFault fault = IntFault::None;
    if (!nb::detail::quorvindel_int_from_python(h.ptr(), std::is_signed_v<T>, int(sizeof(T) * 8), &s, &u, &fault))
        throw nb::type_error(("'" + py_type_name(h) + "' object cannot be interpreted as an integer").c_str());
    if (fault != IntFault::None) throw_int_fault(fault);
    return std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
}

std::uint64_t to_u64(nb::handle h) { return to_checked_int<std::uint64_t>(h); }
std::uint32_t to_u32(nb::handle h) { return to_checked_int<std::uint32_t>(h); }
std::int64_t to_i64(nb::handle h) { return to_checked_int<std::int64_t>(h); }
std::int32_t to_i32(nb::handle h) { return to_checked_int<std::int32_t>(h); }

// PyTuple_Check also admits tuple subclasses, but a list is refused. The length must equal n
// exactly.
nb::tuple expect_tuple(nb::handle h, std::size_t n) {
    if (!PyTuple_Check(h.ptr()))
        throw nb::type_error(("'" + py_type_name(h) + "' object is not an instance of 'tuple'").c_str());
    std::size_t len = static_cast<std::size_t>(PyTuple_GET_SIZE(h.ptr()));
    if (len != n)
        throw nb::value_error(
            ("expected tuple of length " + std::to_string(n) + ", but got tuple of length " + std::to_string(len))
                .c_str());
    // borrow adds a reference, so the returned tuple stays valid on its own.
    return nb::borrow<nb::tuple>(h);
}

// Returns how many components the input supplied, as reported by the helper, while out receives
// the point.
std::size_t lenient_point(nb::handle h, std::array<double, 3>& out) {
    std::size_t given = 0;
    if (!nb::detail::quorvindel_lenient_point(h.ptr(), out.data(), &given)) {
        if (PyUnicode_Check(h.ptr()) || !PySequence_Check(h.ptr())) throw_not_sequence(h);
        throw nb::type_error("sequence items must be numbers");
    }
    return given;
}

std::vector<std::array<double, 3>> lenient_points(nb::handle h) {
    std::vector<std::array<double, 3>> out;
    bool out_of_memory = false;
    if (!nb::detail::quorvindel_lenient_points(h.ptr(), &out, &out_of_memory)) {
        if (PyUnicode_Check(h.ptr()) || !PySequence_Check(h.ptr())) throw_not_sequence(h);
        throw nb::type_error("points must be sequences of numbers");
    }
    // An allocation failure is checked only after the type checks, and raised as std::bad_alloc.
    if (out_of_memory) throw std::bad_alloc();
    return out;
}

// Moves the data to a heap vector owned by a capsule. The capsule deletes it when the last array
// using the buffer is released, and the data pointer stays valid because the vector is never
// resized.
NumpyF64 numpy_f64(std::vector<double>&& data, std::initializer_list<std::size_t> shape) {
    auto* owned = new std::vector<double>(std::move(data));
    nb::capsule owner(owned, [](void* p) noexcept { delete static_cast<std::vector<double>*>(p); });
    return NumpyF64(owned->data(), shape.size(), shape.begin(), owner);
}

}  // namespace quorvindel::py
