// The casters' out-of-line parts (see casters.hpp): sequence and number
// reading without leaving a Python error set, for use inside noexcept
// from_python.
#include "bindings/common/bindings.hpp"

#include <array>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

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
