// Argument types and conversions of the bindings: the argument types with
// deferred errors (Vec<N>, U32, Tuple<Ts...>, LenientPoint, ...), the NumPy
// number reader, the function-style conversions used inside binding bodies,
// the NumPy arrays returned to Python, and the type texts of parameters read
// by hand. Their casters live in casters.hpp; all of it is included through
// bindings/common/bindings.hpp.
//
// Argument types whose failures need a specific exception class (ValueError,
// OverflowError) cannot raise from inside a nanobind caster: casters run in
// noexcept contexts (list casters, try_cast). So these casters accept the
// object, remember what was wrong, and raise when the value is read in the
// function body (implicit conversion or get()), which runs inside the
// binding's exception handling. Casters refuse with the binding layer's own
// TypeError only where a TypeError is what the caller should see.
#pragma once

#ifndef QV_BINDINGS_HPP
#error "include bindings/common/bindings.hpp, which includes this header with the others"
#endif

#include <nanobind/nanobind.h>
#include <nanobind/ndarray.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "common/numeric.hpp"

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

// The memory guard of the converters that build rows or points, asked before
// anything is allocated: throws std::bad_alloc (MemoryError) unless `entries`
// of `entry_bytes` each, plus `elements` of `element_bytes` each (the rows'
// contents), fit in what the process may allocate (num::max_alloc_bytes).
// Inline: the row converters ask it once per row.
inline void check_rows_alloc(std::uint64_t entries, std::size_t entry_bytes, std::uint64_t elements = 0,
                             std::size_t element_bytes = 0) {
    const std::uint64_t limit = num::max_alloc_bytes();
    if (entry_bytes != 0 && entries > limit / entry_bytes) throw std::bad_alloc();
    if (element_bytes != 0 && elements > (limit - entries * entry_bytes) / element_bytes) throw std::bad_alloc();
}

// The items of a sequence or of a dict, held while each is converted by code
// that may run Python code (__index__, __float__, a nested sequence). Such
// code can reach and change any list, even one made here (gc.get_referrers),
// and free the items being read. So the caller's list is read in place only
// when no item can run Python code (every item an inert number or a short
// record of them; see quorvindel_sequence_reader in casters.hpp); otherwise,
// and for a dict's pairs always, a tuple of our own holds the items.
class Records {
public:
    // Any sequence but a str or bytes; anything else raises TypeError
    // "'{type}' object cannot be converted to 'Sequence'" (prefixed with
    // "argument '{arg}': " when `arg` is given).
    explicit Records(nb::handle h, const char* arg = nullptr);
    // The (key, value) pairs of a dict (subclasses included), in its order;
    // anything else raises TypeError "'{type}' object cannot be converted to
    // 'PyDict'" (with the same prefix).
    static Records dict_items(nb::handle dict, const char* arg = nullptr);

    std::size_t size() const { return size_; }
    nb::handle operator[](std::size_t i) const { return items_[i]; }

private:
    Records() = default;
    void hold(nb::object seq);

    nb::object seq_;
    PyObject** items_ = nullptr;
    std::size_t size_ = 0;
};

// A vector with read(item) for each item of a sequence (see Records), its
// size checked with the memory guard first.
template <class T, class Read>
std::vector<T> read_records(nb::handle h, const char* arg, Read&& read) {
    const Records items(h, arg);
    check_rows_alloc(items.size(), sizeof(T));
    std::vector<T> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) out.push_back(read(items[i]));
    return out;
}

// read(key, value) for each pair of a dict, in its order (see Records).
template <class Read>
void read_dict_items(nb::handle dict, const char* arg, Read&& read) {
    const Records pairs = Records::dict_items(dict, arg);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        read(nb::handle(PyTuple_GET_ITEM(pairs[i].ptr(), 0)), nb::handle(PyTuple_GET_ITEM(pairs[i].ptr(), 1)));
}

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

// A real tuple of one item per type in Ts; get() checks type and length. The
// function body converts the items itself; Ts are the types signatures show
// for them (Tuple<double, double, double>: tuple[float, float, float]).
template <class... Ts>
struct Tuple {
    nb::object obj;
    nb::tuple get() const { return expect_tuple(obj, sizeof...(Ts)); }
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
// NumPy arrays. (The fast path for lists of number rows, vec_list_from_array,
// shares the list caster's code in casters.hpp.)

// The array fast path for hand-written lists of unsigned integers: an
// integral NumPy array of shape (n,) (cols == 0) or (n, cols) whose values all
// fit in T fills `out` row-major and returns true. Anything else, a negative
// value or one too large returns false: the caller's element-by-element path
// then decides and raises.
template <class T>
bool uints_from_array(nb::handle h, std::size_t cols, std::vector<T>& out) {
    static_assert(std::is_unsigned_v<T>);
    if (PyList_CheckExact(h.ptr()) || PyTuple_CheckExact(h.ptr())) return false;
    NumberArray a;
    if (!a.open(h.ptr()) || !a.integral() || a.ndim() != (cols ? 2 : 1) || (cols && a.dim(1) != cols)) return false;
    const std::size_t width = cols ? cols : 1;
    check_rows_alloc(a.dim(0), width * sizeof(T));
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

// Float64 arrays returned to Python, owning their buffer.
using NumpyF64 = nb::ndarray<nb::numpy, double>;
NumpyF64 numpy_f64(std::vector<double>&& data, std::initializer_list<std::size_t> shape);

// ---------------------------------------------------------------------------
// Type texts. A parameter that the function body converts itself is declared
// Typed<T> (a plain nb::handle) and shown in signatures and stubs as type T.
// The tags below name the forms that take NumPy arrays as well as sequences;
// signatures show them by the names of the aliases the stubs define for them
// (cmake/make_stubs.py), and the casters give the same names to the argument
// types that read these forms.
template <class T>
concept TypeText = requires { T::type_text; };

// Numbers: a sequence, or a 1-D number array.
struct Floats {
    static constexpr char type_text[] = "Floats";
};
// Rows of numbers (points): a sequence of them, or a 2-D number array.
struct FloatRows {
    static constexpr char type_text[] = "FloatRows";
};
// Integers: a sequence, or a 1-D integer array.
struct Ints {
    static constexpr char type_text[] = "Ints";
};
// Rows of integers (index triples): a sequence of them, or a 2-D integer array.
struct IntRows {
    static constexpr char type_text[] = "IntRows";
};
// Bytes: bytes, bytearray, a sequence of ints 0..255 or a 1-D integer array.
struct ByteData {
    static constexpr char type_text[] = "ByteData";
};

template <class T>
using Typed = nb::typed<nb::handle, T>;

}  // namespace quorvindel::py
