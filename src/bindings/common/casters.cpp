#include "bindings/common/casters.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace quorvindel::py {

NumberArray::~NumberArray() {
    if (held_) PyBuffer_Release(&view_);
}

bool NumberArray::open(PyObject* src) noexcept {
    if (std::strcmp(Py_TYPE(src)->tp_name, "numpy.ndarray") != 0) return false;
    if (PyObject_GetBuffer(src, &view_, PyBUF_STRIDES | PyBUF_FORMAT) != 0) {
        PyErr_Clear();
        return false;
    }
    held_ = true;
    // The format is one type code, with at most a byte-order mark meaning
    // the native order; the element width comes from itemsize.
    const char* f = view_.format ? view_.format : "B";
    if (*f == '@' || *f == '=' || (*f == '<' && std::endian::native == std::endian::little)) ++f;
    if (f[0] == 0 || f[1] != 0 || view_.ndim < 1 || view_.ndim > 2) return false;
    const Py_ssize_t w = view_.itemsize;
    switch (f[0]) {
        case '?': kind_ = w == 1 ? 'b' : 0; break;
        case 'b': case 'h': case 'i': case 'l': case 'q': kind_ = 'i'; break;
        case 'B': case 'H': case 'I': case 'L': case 'Q': kind_ = 'u'; break;
        case 'f': kind_ = w == 4 ? 'f' : 0; break;
        case 'd': kind_ = w == 8 ? 'f' : 0; break;
        default: kind_ = 0;
    }
    if ((kind_ == 'i' || kind_ == 'u') && w != 1 && w != 2 && w != 4 && w != 8) kind_ = 0;
    return kind_ != 0;
}

namespace {

template <class T>
T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void copy_as_f64(const char* p, Py_ssize_t stride, std::size_t n, double* out) {
    for (std::size_t i = 0; i < n; ++i, p += stride) out[i] = static_cast<double>(load<T>(p));
}

}  // namespace

void NumberArray::read_f64(double* out, std::size_t row, std::size_t count) const noexcept {
    const char* p = static_cast<const char*>(view_.buf);
    std::size_t n = dim(0);
    Py_ssize_t stride = view_.strides[0];
    if (view_.ndim == 2) {
        p += static_cast<Py_ssize_t>(row) * view_.strides[0];
        n = dim(1);
        stride = view_.strides[1];
    }
    n = std::min(n, count);
    const Py_ssize_t w = view_.itemsize;
    switch (kind_) {
        case 'b':
            for (std::size_t i = 0; i < n; ++i, p += stride) out[i] = *p != 0 ? 1.0 : 0.0;
            break;
        case 'f':
            if (w == 8)
                copy_as_f64<double>(p, stride, n, out);
            else
                copy_as_f64<float>(p, stride, n, out);
            break;
        case 'i':
            if (w == 8) copy_as_f64<std::int64_t>(p, stride, n, out);
            else if (w == 4) copy_as_f64<std::int32_t>(p, stride, n, out);
            else if (w == 2) copy_as_f64<std::int16_t>(p, stride, n, out);
            else copy_as_f64<std::int8_t>(p, stride, n, out);
            break;
        default:
            if (w == 8) copy_as_f64<std::uint64_t>(p, stride, n, out);
            else if (w == 4) copy_as_f64<std::uint32_t>(p, stride, n, out);
            else if (w == 2) copy_as_f64<std::uint16_t>(p, stride, n, out);
            else copy_as_f64<std::uint8_t>(p, stride, n, out);
    }
}

void NumberArray::read_int(std::size_t i, std::size_t j, bool* negative,
                           unsigned long long* magnitude) const noexcept {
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

}  // namespace quorvindel::py

namespace nanobind::detail {

// Clears the pending error; true when it was a MemoryError.
static bool clear_error_was_memory() noexcept {
    const bool memory = PyErr_ExceptionMatches(PyExc_MemoryError) != 0;
    PyErr_Clear();
    return memory;
}

PyObject* quorvindel_fast_sequence(PyObject* src, bool* out_of_memory) noexcept {
    if (PyUnicode_Check(src) || PyBytes_Check(src) || !PySequence_Check(src)) return nullptr;
    PyObject* seq = PySequence_Fast(src, "expected a sequence");
    if (!seq && clear_error_was_memory() && out_of_memory) *out_of_memory = true;
    return seq;
}

PyObject** quorvindel_sequence_items(PyObject* src, std::size_t* size, PyObject** temp,
                                     bool* out_of_memory) noexcept {
    *size = 0;
    *temp = nullptr;
    if (PyUnicode_CheckExact(src) || PyBytes_CheckExact(src)) return nullptr;
    PyObject* seq = src;
    if (!PyTuple_CheckExact(src) && !PyList_CheckExact(src)) {
        if (!PySequence_Check(src)) return nullptr;
        seq = PySequence_Tuple(src);
        if (!seq) {
            *out_of_memory = clear_error_was_memory();
            return nullptr;
        }
        *temp = seq;
    }
    *size = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(seq));
    // An empty list or tuple may have no item storage: a non-null pointer
    // still tells success.
    static PyObject* none[1] = {nullptr};
    return *size ? PySequence_Fast_ITEMS(seq) : none;
}

bool quorvindel_vec_from_python(PyObject* src, double* out, std::size_t n, std::size_t* got) noexcept {
    if (!PyList_CheckExact(src) && !PyTuple_CheckExact(src)) {
        quorvindel::py::NumberArray a;
        if (a.open(src) && a.ndim() == 1) {
            *got = a.dim(0);
            if (*got == n) a.read_f64(out);
            return true;
        }
    }
    PyObject* seq = quorvindel_fast_sequence(src);
    if (!seq) return false;
    Py_ssize_t len = PySequence_Fast_GET_SIZE(seq);
    *got = static_cast<std::size_t>(len);
    if (static_cast<std::size_t>(len) != n) {
        Py_DECREF(seq);
        return true;  // the length error is raised when the value is read
    }
    PyObject** items = PySequence_Fast_ITEMS(seq);
    for (std::size_t i = 0; i < n; ++i) {
        double d = PyFloat_AsDouble(items[i]);
        if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            Py_DECREF(seq);
            return false;
        }
        out[i] = d;
    }
    Py_DECREF(seq);
    return true;
}

bool quorvindel_int_from_python(PyObject* src, bool is_signed, int bits, long long* sv,
                                unsigned long long* uv, quorvindel::py::IntFault* fault) noexcept {
    using quorvindel::py::IntFault;
    *fault = IntFault::None;
    if (PyFloat_Check(src) || !PyIndex_Check(src)) return false;
    PyObject* idx = PyNumber_Index(src);
    if (!idx) {
        PyErr_Clear();
        return false;
    }
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(idx, &overflow);
    if (v == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        Py_DECREF(idx);
        return false;
    }
    if (is_signed) {
        long long lo = bits >= 64 ? std::numeric_limits<long long>::min() : -(1LL << (bits - 1));
        long long hi = bits >= 64 ? std::numeric_limits<long long>::max() : (1LL << (bits - 1)) - 1;
        if (overflow != 0 || v < lo || v > hi)
            *fault = IntFault::TooLarge;
        else
            *sv = v;
    } else {
        unsigned long long hi =
            bits >= 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
        if (overflow < 0 || (overflow == 0 && v < 0)) {
            *fault = IntFault::Negative;
        } else if (overflow == 0) {
            if (static_cast<unsigned long long>(v) > hi)
                *fault = IntFault::TooLarge;
            else
                *uv = static_cast<unsigned long long>(v);
        } else {
            unsigned long long u = PyLong_AsUnsignedLongLong(idx);
            if (u == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
                PyErr_Clear();
                *fault = IntFault::TooLarge;
            } else if (u > hi) {
                *fault = IntFault::TooLarge;
            } else {
                *uv = u;
            }
        }
    }
    Py_DECREF(idx);
    return true;
}

void quorvindel_int_from_parts(bool negative, unsigned long long magnitude, bool is_signed, int bits,
                               long long* sv, unsigned long long* uv, quorvindel::py::IntFault* fault) noexcept {
    using quorvindel::py::IntFault;
    *fault = IntFault::None;
    if (is_signed) {
        const unsigned long long limit = 1ULL << (bits - 1);  // |lowest|; highest is limit - 1
        if (negative ? magnitude > limit : magnitude >= limit)
            *fault = IntFault::TooLarge;
        else
            *sv = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    } else {
        const unsigned long long hi =
            bits >= 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
        if (negative)
            *fault = IntFault::Negative;
        else if (magnitude > hi)
            *fault = IntFault::TooLarge;
        else
            *uv = magnitude;
    }
}

static bool read_number(PyObject* o, double* out) noexcept {
    double d = PyFloat_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    *out = d;
    return true;
}

// Lenient points from the rows of a NumPy number array (rows, k): the first
// three values of each row, or (0, 0, 0) with `given` = k when k < 3.
static void lenient_row(const quorvindel::py::NumberArray& a, std::size_t row, double* out,
                        std::size_t* given) noexcept {
    const std::size_t k = a.ndim() == 2 ? a.dim(1) : a.dim(0);
    out[0] = out[1] = out[2] = 0.0;
    if (k >= 3) a.read_f64(out, row, 3);
    *given = k;
}

bool quorvindel_lenient_point(PyObject* src, double* out, std::size_t* given) noexcept {
    out[0] = out[1] = out[2] = 0.0;
    if (!PyList_CheckExact(src) && !PyTuple_CheckExact(src)) {
        quorvindel::py::NumberArray a;
        if (a.open(src) && a.ndim() == 1) {
            lenient_row(a, 0, out, given);
            return true;
        }
    }
    PyObject* seq = quorvindel_fast_sequence(src);
    if (!seq) return false;
    Py_ssize_t len = PySequence_Fast_GET_SIZE(seq);
    PyObject** items = PySequence_Fast_ITEMS(seq);
    bool ok = true;
    for (Py_ssize_t i = 0; i < len && ok; ++i) {
        double d;
        ok = read_number(items[i], &d);
        if (ok && i < 3) out[i] = d;
    }
    Py_DECREF(seq);
    *given = static_cast<std::size_t>(len);
    if (len < 3) out[0] = out[1] = out[2] = 0.0;
    return ok;
}

bool quorvindel_lenient_points(PyObject* src, std::vector<std::array<double, 3>>* out,
                               bool* out_of_memory) noexcept {
    *out_of_memory = false;
    out->clear();
    try {
        if (!PyList_CheckExact(src) && !PyTuple_CheckExact(src)) {
            quorvindel::py::NumberArray a;
            if (a.open(src) && a.ndim() == 2) {
                if (a.dim(1) < 3) return true;  // every entry too short: all dropped
                out->resize(a.dim(0));
                std::size_t given = 0;
                for (std::size_t i = 0; i < out->size(); ++i) lenient_row(a, i, (*out)[i].data(), &given);
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        std::vector<std::array<double, 3>>().swap(*out);
        *out_of_memory = true;
        return true;
    }
    PyObject* seq = quorvindel_fast_sequence(src, out_of_memory);
    if (!seq) return *out_of_memory;
    Py_ssize_t len = PySequence_Fast_GET_SIZE(seq);
    PyObject** items = PySequence_Fast_ITEMS(seq);
    bool ok = true;
    try {
        out->reserve(static_cast<std::size_t>(len));
        for (Py_ssize_t i = 0; i < len && ok; ++i) {
            std::array<double, 3> p{};
            std::size_t given = 0;
            ok = quorvindel_lenient_point(items[i], p.data(), &given);
            if (ok && given >= 3) out->push_back(p);
        }
    } catch (const std::bad_alloc&) {
        std::vector<std::array<double, 3>>().swap(*out);
        *out_of_memory = true;
    } catch (...) {
        ok = false;
    }
    Py_DECREF(seq);
    return ok;
}

}  // namespace nanobind::detail

namespace quorvindel::py {

std::string py_type_name(nb::handle h) {
    return nb::cast<std::string>(nb::str(h.type().attr("__name__")));
}

void already_mutably_borrowed() { throw std::runtime_error("Already mutably borrowed"); }

const std::string& checked_path(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw nb::value_error("embedded null byte");
    return path;
}

void throw_sequence_length(std::size_t expected, std::size_t got) {
    throw nb::value_error(("expected a sequence of length " + std::to_string(expected) + " (got " +
                           std::to_string(got) + ")")
                              .c_str());
}

void throw_int_fault(IntFault f) {
    if (f == IntFault::Negative)
        PyErr_SetString(PyExc_OverflowError, "can't convert negative int to unsigned");
    else
        PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
    throw nb::python_error();
}

double to_f64(nb::handle h) {
    double d = PyFloat_AsDouble(h.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw nb::python_error();
    return d;
}

namespace {
std::string arg_prefix(const char* arg) { return arg ? std::string("argument '") + arg + "': " : std::string(); }

[[noreturn]] void throw_not_sequence(nb::handle h, const char* arg = nullptr) {
    throw nb::type_error((arg_prefix(arg) + "'" + py_type_name(h) + "' object cannot be converted to 'Sequence'").c_str());
}
}  // namespace

void to_f64_array(nb::handle h, double* out, std::size_t n) {
    std::size_t got = 0;
    if (!nb::detail::quorvindel_vec_from_python(h.ptr(), out, n, &got)) {
        if (PyUnicode_Check(h.ptr()) || !PySequence_Check(h.ptr())) throw_not_sequence(h);
        throw nb::type_error("sequence items must be numbers");
    }
    if (got != n) throw_sequence_length(n, got);
}

nb::object sequence_items(nb::handle h, const char* arg) {
    bool out_of_memory = false;
    nb::object seq = nb::steal(nb::detail::quorvindel_fast_sequence(h.ptr(), &out_of_memory));
    if (out_of_memory) throw std::bad_alloc();
    if (!seq.is_valid()) throw_not_sequence(h, arg);
    return seq;
}

std::vector<double> to_f64_list(nb::handle h, const char* arg) {
    std::vector<double> values;
    if (nb::detail::quorvindel_list_from_array<double>(h.ptr(), values, nb::detail::cast_flags::convert) ==
        nb::detail::quorvindel_array_read::filled)
        return values;
    nb::object seq = sequence_items(h, arg);
    const Py_ssize_t len = PySequence_Fast_GET_SIZE(seq.ptr());
    PyObject** items = PySequence_Fast_ITEMS(seq.ptr());
    std::vector<double> out(static_cast<std::size_t>(len));
    for (Py_ssize_t i = 0; i < len; ++i) {
        const double d = PyFloat_AsDouble(items[i]);
        if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            throw nb::type_error(
                (arg_prefix(arg) + "'" + py_type_name(items[i]) + "' object cannot be interpreted as a float").c_str());
        }
        out[static_cast<std::size_t>(i)] = d;
    }
    return out;
}

template <class T>
static T to_checked_int(nb::handle h) {
    long long s = 0;
    unsigned long long u = 0;
    IntFault fault = IntFault::None;
    if (!nb::detail::quorvindel_int_from_python(h.ptr(), std::is_signed_v<T>, int(sizeof(T) * 8), &s,
                                                &u, &fault))
        throw nb::type_error(("'" + py_type_name(h) + "' object cannot be interpreted as an integer").c_str());
    if (fault != IntFault::None) throw_int_fault(fault);
    return std::is_signed_v<T> ? static_cast<T>(s) : static_cast<T>(u);
}

std::uint64_t to_u64(nb::handle h) { return to_checked_int<std::uint64_t>(h); }
std::uint32_t to_u32(nb::handle h) { return to_checked_int<std::uint32_t>(h); }
std::int64_t to_i64(nb::handle h) { return to_checked_int<std::int64_t>(h); }
std::int32_t to_i32(nb::handle h) { return to_checked_int<std::int32_t>(h); }

nb::tuple expect_tuple(nb::handle h, std::size_t n) {
    if (!PyTuple_Check(h.ptr()))
        throw nb::type_error(("'" + py_type_name(h) + "' object is not an instance of 'tuple'").c_str());
    std::size_t len = static_cast<std::size_t>(PyTuple_GET_SIZE(h.ptr()));
    if (len != n)
        throw nb::value_error(("expected tuple of length " + std::to_string(n) +
                               ", but got tuple of length " + std::to_string(len))
                                  .c_str());
    return nb::borrow<nb::tuple>(h);
}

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
    if (out_of_memory) throw std::bad_alloc();
    return out;
}

namespace {
std::vector<void (*)()>& exit_actions() {
    static std::vector<void (*)()> actions;
    return actions;
}

void run_exit_actions() {
    std::vector<void (*)()> actions;
    actions.swap(exit_actions());
    for (auto f : actions) f();
}
}  // namespace

void at_exit(void (*f)()) {
    if (exit_actions().empty())
        nb::module_::import_("atexit").attr("register")(nb::cpp_function(run_exit_actions));
    exit_actions().push_back(f);
}

void add_to_all(nb::handle module, const char* name) {
    nb::object all;
    if (nb::hasattr(module, "__all__")) {
        all = module.attr("__all__");
        if (!PyList_Check(all.ptr()))
            throw nb::type_error(("'" + py_type_name(all) + "' object cannot be converted to 'PyList'").c_str());
    } else {
        all = nb::list();
        nb::setattr(module, "__all__", all);
    }
    if (PyList_Append(all.ptr(), nb::str(name).ptr()) != 0) throw nb::python_error();
}

void add_value(nb::module_& m, const char* name, nb::handle value) {
    add_to_all(m, name);
    nb::setattr(m, name, value);
}

nb::module_ new_submodule(const char* name) {
    PyObject* m = PyModule_New(name);
    if (!m) throw nb::python_error();
    return nb::steal<nb::module_>(m);
}

void attach_submodule(nb::module_& parent, nb::module_& sub) {
    std::string full = nb::cast<std::string>(sub.attr("__name__"));
    std::string name = full.substr(full.rfind('.') + 1);
    add_value(parent, name.c_str(), sub);
}

void throw_cannot_create(nb::handle type) {
    std::string module = nb::cast<std::string>(nb::str(type.attr("__module__")));
    std::string name = nb::cast<std::string>(nb::str(type.attr("__qualname__")));
    throw nb::type_error(("cannot create '" + module + "." + name + "' instances").c_str());
}

NumpyF64 numpy_f64(std::vector<double>&& data, std::initializer_list<std::size_t> shape) {
    auto* owned = new std::vector<double>(std::move(data));
    nb::capsule owner(owned, [](void* p) noexcept { delete static_cast<std::vector<double>*>(p); });
    return NumpyF64(owned->data(), shape.size(), shape.begin(), owner);
}

}  // namespace quorvindel::py
