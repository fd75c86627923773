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
    // PyErr_ExceptionMatches has to be asked before PyErr_Clear, because after clearing there is
    // no pending error left to match against.
    const bool memory = PyErr_ExceptionMatches(PyExc_MemoryError) != 0;
    PyErr_Clear();
    return memory;
}

// A list or tuple of at most 16 items.
static bool short_row(PyObject* o) noexcept {
    // A row is at most 16 items and must be an exact list or tuple, so scanning a record for
    // inertness stays short; list or tuple subclasses never count as rows.
    return (PyList_CheckExact(o) || PyTuple_CheckExact(o)) && Py_SIZE(o) <= 16;
}

// True when reading `o` as a record can run no Python code: a short row whose items are each an
// inert number or a short row of inert numbers, two levels deep and no more. Example: [1, 2.0, (3,
// 4)] qualifies, [1, [[2]]] does not.
bool quorvindel_inert_record(PyObject* o) noexcept {
    if (!short_row(o)) return false;
    PyObject** items = PySequence_Fast_ITEMS(o);
    for (Py_ssize_t i = 0, n = Py_SIZE(o); i < n; ++i) {
        PyObject* e = items[i];
        if (quorvindel_inert_number(e)) continue;
        if (!short_row(e)) return false;
        PyObject** inner = PySequence_Fast_ITEMS(e);
        for (Py_ssize_t j = 0, m = Py_SIZE(e); j < m; ++j)
            if (!quorvindel_inert_number(inner[j])) return false;
    }
    return true;
}

// The innermost open reader whose items are read by readers of their own.
static thread_local quorvindel_sequence_reader* readers_around = nullptr;

// Pushes this reader onto the thread's chain of open readers, so that guarded() in an inner reader
// can reach and copy every outer list before any Python code runs; unlink must undo it in reverse
// order.
void quorvindel_sequence_reader::link() noexcept {
    outer_ = readers_around;
    readers_around = this;
    linked_ = true;
}

// Restores the outer reader, which is right only while this reader is the innermost one, as it is
// when readers close in reverse order of opening.
void quorvindel_sequence_reader::unlink() noexcept { readers_around = outer_; }

// PySequence_Fast gives back the list or tuple itself, or a new list built from any other
// sequence; only the caller's own list is marked shared, since a tuple cannot change and a new
// list is not the caller's.
bool quorvindel_sequence_reader::open_fast(PyObject* src, bool rows) noexcept {
    if (PyUnicode_Check(src) || PyBytes_Check(src) || !PySequence_Check(src)) return false;
    PyObject* seq = PySequence_Fast(src, "expected a sequence");
    if (!seq) {
        // The error left by the failed conversion is cleared so that the noexcept from_python
        // returns with none pending; only whether memory ran out is kept.
        out_of_memory_ = clear_error_was_memory();
        return false;
    }
    set(seq, seq == src && PyList_Check(seq), rows);
    return true;
}

// Uses exact-type tests, so str and bytes subclasses are taken here; the items always end up in a
// tuple, which cannot change while it is read.
bool quorvindel_sequence_reader::open_other_items(PyObject* src, bool rows) noexcept {
    if (PyUnicode_CheckExact(src) || PyBytes_CheckExact(src) || !PySequence_Check(src)) return false;
    PyObject* seq = PySequence_Tuple(src);
    if (!seq) {
        out_of_memory_ = clear_error_was_memory();
        return false;
    }
    set(seq, false, rows);
    return true;
}

// Replaces a shared list with a tuple copy, so Python code run later cannot resize it or free its
// items; items_ then points into the copy. Does nothing when not shared.
bool quorvindel_sequence_reader::hold() noexcept {
    if (!shared_) return true;
    PyObject* copy;
    {
        // A finalizer run while the copy is allocated could change the list
        // between the copy's allocation and the copying.
        const quorvindel_no_collection no_collection;
        copy = PyList_AsTuple(seq_);
    }
    if (!copy) {
        PyErr_Clear();
        out_of_memory_ = true;
        return false;
    }
    // Py_SETREF drops the reference to the list only after seq_ already points at the copy.
    Py_SETREF(seq_, copy);
    shared_ = false;
    items_ = PySequence_Fast_ITEMS(copy);
    return true;
}

// Before handing out item i, makes sure this list and every list being read by readers open around
// it are held in copies, since converting the item may run Python code that changes any of them;
// the chain is walked once per reader. Null means memory ran out.
PyObject* quorvindel_sequence_reader::guarded(std::size_t i) noexcept {
    if (!around_guarded_) {
        // Every reader in the chain is open around this one (readers close in
        // the reverse order of opening).
        for (quorvindel_sequence_reader* r = readers_around; r; r = r->outer_)
            if (r != this && !r->hold()) {
                out_of_memory_ = true;
                return nullptr;
            }
        around_guarded_ = true;
    }
    return hold() ? items_[i] : nullptr;
}

// PyFloat_AsDouble reads any float instance, subclasses included, without calling __float__, so
// floats and inert numbers are returned as they are; anything else goes through guarded(). A float
// of a static type has that type recorded in quorvindel_static_float_type.
PyObject* quorvindel_sequence_reader::f64_other(std::size_t i) noexcept {
    PyObject* o = items_[i];
    if (quorvindel_inert_number(o)) return o;
    if (!PyFloat_Check(o)) return guarded(i);
    if (!PyType_HasFeature(Py_TYPE(o), Py_TPFLAGS_HEAPTYPE)) quorvindel_static_float_type = Py_TYPE(o);
    return o;
}

// The caller's list stays in place only when every item is an inert number or inert record; the
// first item that is neither makes the whole list be copied.
bool quorvindel_sequence_reader::hold_unless_inert() noexcept {
    if (!shared_) return true;
    for (std::size_t i = 0; i < size_; ++i)
        if (!quorvindel_inert_number(items_[i]) && !quorvindel_inert_record(items_[i])) return hold();
    return true;
}

// Sums the row lengths for the memory guard; number items count 0. Example: rows of lengths 3 and
// 2 give 5. When guarding fails the result is the maximum, which makes the guard refuse.
std::uint64_t quorvindel_sequence_reader::row_elements() noexcept {
    constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        PyObject* o = items_[i];
        std::uint64_t n = 0;
        if (PyList_CheckExact(o) || PyTuple_CheckExact(o)) {
            n = static_cast<std::uint64_t>(Py_SIZE(o));
        } else if (!quorvindel_inert_number(o) && !PyUnicode_Check(o) && !PyBytes_Check(o) && PySequence_Check(o)) {
            // Any other sequence (a NumPy array too): its __len__ may run
            // Python code, so the lists being read are guarded first, as
            // converting it would.
            if (!row(i)) return all;
            const Py_ssize_t len = PyObject_Size(o);
            if (len > 0) n = static_cast<std::uint64_t>(len);
            if (len < 0) PyErr_Clear();  // the conversion meets the same error
        }
        // Saturating add: when n exceeds all - total the sum would wrap, so the total is pinned at
        // the maximum instead.
        total = n > all - total ? all : total + n;
    }
    return total;
}

// The caller takes over the held reference; the reader is left empty and not shared.
PyObject* quorvindel_sequence_reader::release() noexcept {
    PyObject* seq = seq_;
    seq_ = nullptr;
    items_ = nullptr;
    size_ = 0;
    shared_ = false;
    return seq;
}

// Reads a number as PyFloat_AsDouble does, leaving no error set.
static bool read_number(PyObject* o, double* out) noexcept {
    // An exact float is read directly; anything else may call __float__ or __index__. -1.0 is a
    // valid value, so failure is only -1.0 with an error pending.
    if (PyFloat_CheckExact(o)) {
        *out = PyFloat_AS_DOUBLE(o);
        return true;
    }
    double d = PyFloat_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    *out = d;
    return true;
}

// A wrong length still returns true with *got set and `out` unread, so Vec::get raises the
// ValueError later. Example: n = 3 with [1, 2] gives got = 2 and true. False (the caster refuses)
// means not a sequence, or an item that is no number.
bool quorvindel_vec_from_python(PyObject* src, double* out, std::size_t n, std::size_t* got) noexcept {
    if (!PyList_CheckExact(src) && !PyTuple_CheckExact(src)) {
        quorvindel::py::NumberArray a;
        if (a.open(src) && a.ndim() == 1) {
            *got = a.dim(0);
            if (*got == n) a.read_f64(out);
            return true;
        }
    }
    quorvindel_sequence_reader seq;
    if (!seq.open_fast(src)) return false;
    *got = seq.size();
    if (seq.size() != n) return true;  // the length error is raised when the value is read
    for (std::size_t i = 0; i < n; ++i) {
        PyObject* o = seq.f64_item(i);
        if (!o || !read_number(o, &out[i])) return false;
    }
    return true;
}

// `src` must be an exact list or tuple, and `out` must have room for its length times `width`. Any
// row that is not an exact list or tuple of exactly `width` inert floats returns false with `out`
// partly written.
bool quorvindel_number_rows(PyObject* src, std::size_t width, double* out) noexcept {
    PyObject** rows = PySequence_Fast_ITEMS(src);
    for (Py_ssize_t i = 0, n = Py_SIZE(src); i < n; ++i) {
        PyObject* row = rows[i];
        if ((!PyList_CheckExact(row) && !PyTuple_CheckExact(row)) || static_cast<std::size_t>(Py_SIZE(row)) != width)
            return false;
        PyObject** items = PySequence_Fast_ITEMS(row);
        for (std::size_t j = 0; j < width; ++j, ++out)
            if (!quorvindel_inert_f64(items[j]) || !read_number(items[j], out)) return false;
    }
    return true;
}

// False means the type is refused (float, no __index__, a failing __index__); an out-of-range
// value returns true with *fault set, and CheckedInt::get raises it later.
bool quorvindel_int_from_python(PyObject* src, bool is_signed, int bits, long long* sv, unsigned long long* uv,
                                quorvindel::py::IntFault* fault) noexcept {
    using quorvindel::py::IntFault;
    *fault = IntFault::None;
    // An inert exact int fits a long long, so it is split into sign and magnitude directly without
    // calling PyNumber_Index.
    if (PyLong_CheckExact(src) && quorvindel_inert_number(src)) {  // fits a long long: no error
        const long long v = PyLong_AsLongLong(src);
        const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
        quorvindel_int_from_parts(v < 0, magnitude, is_signed, bits, sv, uv, fault);
        return true;
    }
    // PyFloat_Check also refuses float subclasses that define __index__.
    if (PyFloat_Check(src) || !PyIndex_Check(src)) return false;
    PyObject* idx = PyNumber_Index(src);
    if (!idx) {
        PyErr_Clear();
        return false;
    }
    int overflow = 0;
    // On overflow, v is -1 with no error set, so the test below catches only real failures.
    long long v = PyLong_AsLongLongAndOverflow(idx, &overflow);
    if (v == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        Py_DECREF(idx);
        return false;
    }
    if (is_signed) {
        // For bits < 64 the range is [-2^(bits-1), 2^(bits-1) - 1]; bits 32 gives [-2147483648,
        // 2147483647]. Overflow in either direction reads as TooLarge.
        long long lo = bits >= 64 ? std::numeric_limits<long long>::min() : -(1LL << (bits - 1));
        long long hi = bits >= 64 ? std::numeric_limits<long long>::max() : (1LL << (bits - 1)) - 1;
        if (overflow != 0 || v < lo || v > hi)
            *fault = IntFault::TooLarge;
        else
            *sv = v;
    } else {
        unsigned long long hi = bits >= 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
        // Negative is tested before size: -5 for U32, or a value below long long's range (overflow
        // < 0), is Negative.
        if (overflow < 0 || (overflow == 0 && v < 0)) {
            *fault = IntFault::Negative;
        } else if (overflow == 0) {
            if (static_cast<unsigned long long>(v) > hi)
                *fault = IntFault::TooLarge;
            else
                *uv = static_cast<unsigned long long>(v);
        } else {
            // Reached when the value is above long long's maximum, where it may still fit 64
            // unsigned bits (2^63 for U64); past 2^64 - 1 the read fails and the value is
            // TooLarge.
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

void quorvindel_int_from_parts(bool negative, unsigned long long magnitude, bool is_signed, int bits, long long* sv,
                               unsigned long long* uv, quorvindel::py::IntFault* fault) noexcept {
    using quorvindel::py::IntFault;
    *fault = IntFault::None;
    if (is_signed) {
        // For bits 8 the limit is 128: magnitude 128 is allowed only when negative, giving
        // -128..127.
        const unsigned long long limit = 1ULL << (bits - 1);  // |lowest|; highest is limit - 1
        if (negative ? magnitude > limit : magnitude >= limit)
            *fault = IntFault::TooLarge;
        else
            *sv = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    } else {
        const unsigned long long hi = bits >= 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
        if (negative)
            *fault = IntFault::Negative;
        else if (magnitude > hi)
            *fault = IntFault::TooLarge;
        else
            *uv = magnitude;
    }
}

// Lenient points from the rows of a NumPy number array (rows, k): the first
// three values of each row, or (0, 0, 0) with `given` = k when k < 3.
static void lenient_row(const quorvindel::py::NumberArray& a, std::size_t row, double* out,
                        std::size_t* given) noexcept {
    // A 1-D array is one point of dim(0) values; for a 2-D array every row has dim(1) values.
    const std::size_t k = a.ndim() == 2 ? a.dim(1) : a.dim(0);
    out[0] = out[1] = out[2] = 0.0;
    if (k >= 3) a.read_f64(out, row, 3);
    *given = k;
}

// Every item is read as a number, even past the third, so a bad fourth item still fails. Example:
// [1, 2] gives (0, 0, 0) with given 2; [1, 2, 3, 4] gives (1, 2, 3) with given 4.
bool quorvindel_lenient_point(PyObject* src, double* out, std::size_t* given) noexcept {
    out[0] = out[1] = out[2] = 0.0;
    if (!PyList_CheckExact(src) && !PyTuple_CheckExact(src)) {
        quorvindel::py::NumberArray a;
        if (a.open(src) && a.ndim() == 1) {
            lenient_row(a, 0, out, given);
            return true;
        }
    }
    quorvindel_sequence_reader seq;
    if (!seq.open_fast(src)) return false;
    const std::size_t len = seq.size();
    bool ok = true;
    for (std::size_t i = 0; i < len && ok; ++i) {
        PyObject* o = seq.f64_item(i);
        double d;
        ok = o && read_number(o, &d);
        if (ok && i < 3) out[i] = d;
    }
    *given = len;
    // Zeroed again because the loop may already have written one or two components.
    if (len < 3) out[0] = out[1] = out[2] = 0.0;
    return ok;
}

// Returns true with `out` emptied and *out_of_memory set when memory runs out; false means the
// caller refuses the argument.
bool quorvindel_lenient_points(PyObject* src, std::vector<std::array<double, 3>>* out, bool* out_of_memory) noexcept {
    *out_of_memory = false;
    out->clear();
    try {
        if (!PyList_CheckExact(src) && !PyTuple_CheckExact(src)) {
            quorvindel::py::NumberArray a;
            if (a.open(src) && a.ndim() == 2) {
                if (a.dim(1) < 3) return true;  // every entry too short: all dropped
                quorvindel::py::check_rows_alloc(a.dim(0), sizeof(std::array<double, 3>));
                out->resize(a.dim(0));
                std::size_t given = 0;
                for (std::size_t i = 0; i < out->size(); ++i) lenient_row(a, i, (*out)[i].data(), &given);
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector frees the capacity, which clear() would keep.
        std::vector<std::array<double, 3>>().swap(*out);
        *out_of_memory = true;
        return true;
    }
    quorvindel_sequence_reader seq;
    if (!seq.open_fast(src, true)) {
        *out_of_memory = seq.out_of_memory();
        // A refused open returns true only when it failed for lack of memory, so the caller
        // reports a MemoryError rather than a TypeError.
        return *out_of_memory;
    }
    bool ok = true;
    try {
        quorvindel::py::check_rows_alloc(seq.size(), sizeof(std::array<double, 3>));
        out->reserve(seq.size());
        for (std::size_t i = 0; i < seq.size() && ok; ++i) {
            // row(i) guards the lists being read before the entry is converted; null means the
            // copy could not be allocated.
            PyObject* o = seq.row(i);
            if (!o) throw std::bad_alloc();
            std::array<double, 3> p{};
            std::size_t given = 0;
            ok = quorvindel_lenient_point(o, p.data(), &given);
            if (ok && given >= 3) out->push_back(p);
        }
    } catch (const std::bad_alloc&) {
        std::vector<std::array<double, 3>>().swap(*out);
        *out_of_memory = true;
    } catch (...) {
        ok = false;
    }
    return ok;
}

}  // namespace nanobind::detail
