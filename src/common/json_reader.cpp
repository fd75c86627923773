/*
 * Implements a pull-style JSON reader that checks the text against what the caller asks for and
 * reports failures as ReadError with a line and column. Scalars are lexed straight from the
 * string_view; strings without escapes come back as views into it, and other strings are rebuilt
 * in a scratch buffer. Containers go through enter/next_element/next_key/colon/leave/close, and
 * the depth counter is paired across those calls. Errors thrown unplaced are given a position by
 * the enclosing array or object once it has been read to its end. Readers built over buffered text
 * never place errors themselves.
 */
#include "common/json_reader.hpp"

#include <charconv>
#include <cstring>
#include <limits>

#include "common/debug_string.hpp"
#include "common/json_writer.hpp"
#include "common/number_format.hpp"

namespace quorvindel::json {

namespace {

// Shared end-of-text messages, chosen by what was being parsed when the text ran out.
constexpr const char* kEofValue = "EOF while parsing a value";
constexpr const char* kEofList = "EOF while parsing a list";
constexpr const char* kEofObject = "EOF while parsing an object";
constexpr const char* kEofString = "EOF while parsing a string";

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Shortest digits with a decimal point, exponent without '+': "4.0", "1e16".
std::string float_text(double v) {
    std::string s = fmt::json_f64(v);
    std::size_t e = s.find("e+");
    if (e != std::string::npos) s.erase(e + 1, 1);
    return s;
}

// Clinger's fast path: a decimal whose digits fit in 2^53 and whose power of
// ten is exact as a double is one correctly rounded multiplication or
// division away, so the result equals from_chars'. Returns false otherwise.
bool exact_decimal(const char* int_begin, const char* int_end, const char* frac_end, long long exponent,
                   bool has_exponent, double& out) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Leading zeros leave m at 0 and are not counted, so "0.0012" counts two digits. Capping at 15
    // significant digits keeps m below 10^15, well inside 2^53, so the cast to double is exact.
    std::uint64_t m = 0;
    int digits = 0;
    for (const char* p = int_begin; p < int_end; ++p) {
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        if (m != 0 && ++digits > 15) return false;
    }
    long long scale = 0;
    if (frac_end > int_end) {
        // The fraction starts one byte after int_end to skip the '.'. Each fractional digit lowers
        // the decimal scale by one, so "12.5e1" gives m=125 and scale=-1+1=0.
        for (const char* p = int_end + 1; p < frac_end; ++p) {
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            if (m != 0 && ++digits > 15) return false;
            --scale;
        }
    }
    if (has_exponent) scale += exponent;
    // 10^22 is the largest power of ten a double holds exactly. Beyond it the single rounding no
    // longer matches from_chars, so the caller falls back.
    if (scale < -22 || scale > 22) return false;
    double v = static_cast<double>(m);
    out = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
    return true;
}

std::string elements_in_sequence(std::size_t n) {
    // Gives "1 element in sequence" but "3 elements in sequence".
    return std::to_string(n) + (n == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace

// Called at most once per error in the shown code, because every caller checks positioned() or
// buffered_ first. The full text returned by what() is rebuilt from the bare message.
void ReadError::set_position(std::size_t line, std::size_t column) {
    line_ = line;
    column_ = column;
    positioned_ = true;
    full_ = message_ + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> names) {
    std::string msg = "unknown variant `";
    msg += found;
    msg += "`, ";
    // For example, found "cube" with names {"sphere","box"} gives "unknown variant `cube`,
    // expected either `sphere` or `box`". Three or more names use "one of" and a comma list.
    if (names.empty()) {
        msg += "there are no variants";
        return msg;
    }
    msg += "expected ";
    auto quoted = [&](std::string_view n) {
        msg += '`';
        msg += n;
        msg += '`';
    };
    if (names.size() == 1) {
        quoted(names[0]);
    } else if (names.size() == 2) {
        msg += "either ";
        quoted(names[0]);
        msg += " or ";
        quoted(names[1]);
    } else {
        msg += "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) msg += ", ";
            quoted(names[i]);
        }
    }
    return msg;
}

// ---------------------------------------------------------------------------
// Positions and failures.

Reader::Position Reader::position_at(std::size_t offset) const {
    std::size_t line = 1, line_start = 0;
    const char* base = text_.data();
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, '\n', base + offset - p))); ++p) {
        ++line;
        line_start = static_cast<std::size_t>(p - base) + 1;
    }
    return {line, offset - line_start};
}

Reader::Position Reader::position() const { return position_at(pos_); }

Reader::Position Reader::peek_position() const {
    return position_at(pos_ + 1 < text_.size() ? pos_ + 1 : text_.size());
}

void Reader::fail(std::string message) const {
    ReadError e(std::move(message));
    // A buffered reader holds re-serialized entries, not the document, so its offsets would
    // mislead. The error stays unplaced for the outer record's catch to position.
    if (!buffered_) {
        Position p = position();
        e.set_position(p.line, p.column);
    }
    throw e;
}

void Reader::fail_at_peek(std::string message) const {
    ReadError e(std::move(message));
    if (!buffered_) {
        Position p = peek_position();
        e.set_position(p.line, p.column);
    }
    throw e;
}

void Reader::fail_unplaced(std::string message) { throw ReadError(std::move(message)); }

void Reader::fail_unit_variant_given() { fail_unplaced("invalid type: unit variant, expected struct variant"); }

void Reader::place_after_array(ReadError& e) {
    // Errors that already carry a position keep it. Otherwise the position is taken after the
    // closing ']', or after a ',' and its white space when the array continues.
    if (e.positioned() || buffered_) return;
    skip_ws();
    if (pos_ < text_.size()) {
        if (text_[pos_] == ']') {
            ++pos_;
        } else if (text_[pos_] == ',') {
            ++pos_;
            skip_ws();
        }
    }
    Position p = position();
    e.set_position(p.line, p.column);
}

void Reader::place_after_object(ReadError& e) {
    if (e.positioned() || buffered_) return;
    skip_ws();
    if (pos_ < text_.size() && text_[pos_] == '}') ++pos_;
    Position p = position();
    e.set_position(p.line, p.column);
}

void Reader::fail_invalid_type(std::string_view expected) {
    std::string msg = "invalid type: ";
    describe_found(msg);
    msg += ", expected ";
    msg += expected;
    fail(std::move(msg));
}

void Reader::fail_invalid_value(const Number& n, std::string_view expected) {
    std::string msg;
    switch (n.kind) {
        case Number::Kind::Unsigned: msg = "invalid value: integer `" + std::to_string(n.u) + "`"; break;
        case Number::Kind::Signed: msg = "invalid value: integer `" + std::to_string(n.i) + "`"; break;
        case Number::Kind::Float: msg = "invalid type: floating point `" + float_text(n.f) + "`"; break;
    }
    msg += ", expected ";
    msg += expected;
    fail(std::move(msg));
}

void Reader::fail_extra_elements(std::size_t taken) {
    // On the document itself an extra element is a syntax fault at that element. Only a buffered
    // reader counts the rest to build an "invalid length" message.
    if (!buffered_) fail_at_peek("trailing characters");
    std::size_t total = taken;
    // The caller's next_element has already consumed the separator before the first extra value.
    // first=false makes every later step require a comma. For example, taken=2 with three extra
    // values gives "invalid length 5, expected 2 elements in sequence".
    bool first = false;
    do {
        skip_value_impl(true);
        ++total;
    } while (next_element(first));
    fail("invalid length " + std::to_string(total) + ", expected " + elements_in_sequence(taken));
}

// Reads the value in front of the reader (scalars are consumed, an array or
// object is only named) and appends its description.
void Reader::describe_found(std::string& out) {
    // Scalars are consumed before the error is raised, so fail() places it right after the scalar.
    // Arrays and objects are only named and leave pos_ on their bracket.
    char c = peek();
    switch (c) {
        case 'n':
            ++pos_;
            expect_ident("ull");
            out += "null";
            return;
        case 't':
            ++pos_;
            expect_ident("rue");
            out += "boolean `true`";
            return;
        case 'f':
            ++pos_;
            expect_ident("alse");
            out += "boolean `false`";
            return;
        case '"': {
            ++pos_;
            std::string scratch;
            out += "string ";
            // parse_string may return a view into scratch, which stays alive until the description
            // has been appended.
            fmt::append_debug_string(out, parse_string(scratch));
            return;
        }
        case '[': out += "sequence"; return;
        case '{': out += "map"; return;
        default: break;
    }
    if (c == '-' || is_digit(c)) {
        Number n = parse_number(true);
        switch (n.kind) {
            case Number::Kind::Unsigned: out += "integer `" + std::to_string(n.u) + "`"; break;
            case Number::Kind::Signed: out += "integer `" + std::to_string(n.i) + "`"; break;
            case Number::Kind::Float: out += "floating point `" + float_text(n.f) + "`"; break;
        }
        return;
    }
    // Neither a value start nor a known literal. This distinguishes running out of text from a
    // stray byte.
    if (pos_ >= text_.size()) fail_at_peek(kEofValue);
    fail_at_peek("expected value");
}

// ---------------------------------------------------------------------------
// Lexical pieces.

void Reader::finish() {
    skip_ws();
    if (pos_ < text_.size()) fail_at_peek("trailing characters");
}

void Reader::expect_ident(std::string_view rest) {
    for (char want : rest) {
        if (pos_ >= text_.size()) fail(kEofValue);
        // pos_ advances even on a mismatch, so the error lands just after the wrong byte.
        if (text_[pos_++] != want) fail("expected ident");
    }
}

void Reader::enter() {
    // remaining_depth_ starts at 128, so 127 nested levels pass and the 128th reaches zero and
    // fails. The check happens before the bracket is consumed, so the error points at that
    // bracket.
    if (--remaining_depth_ == 0) fail_at_peek("recursion limit exceeded");
    ++pos_;
}

bool Reader::next_element(bool& first) {
    skip_ws();
    if (pos_ >= text_.size()) fail_at_peek(kEofList);
    char c = text_[pos_];
    // The ']' is left unread; the caller's close() consumes it after leave().
    if (c == ']') return false;
    if (first) {
        first = false;
        return true;
    }
    if (c != ',') fail_at_peek("expected `,` or `]`");
    ++pos_;
    skip_ws();
    if (pos_ >= text_.size()) fail_at_peek(kEofValue);
    // A comma followed directly by ']' is rejected here, so "[1,]" fails at the ']'.
    if (text_[pos_] == ']') fail_at_peek("trailing comma");
    return true;
}

bool Reader::next_key(bool& first, std::string_view& key, std::string& scratch) {
    skip_ws();
    if (pos_ >= text_.size()) fail_at_peek(kEofObject);
    char c = text_[pos_];
    if (c == '}') return false;
    // A leading comma in "{,"a":1}" takes the `first` branch, then fails below as "key must be a
    // string".
    if (c == ',' && !first) {
        ++pos_;
        skip_ws();
    } else if (first) {
        first = false;
    } else {
        fail_at_peek("expected `,` or `}`");
    }
    if (pos_ >= text_.size()) fail_at_peek(kEofValue);
    c = text_[pos_];
    if (c == '"') {
        ++pos_;
        key = parse_string(scratch);
        return true;
    }
    if (c == '}') fail_at_peek("trailing comma");
    // fail_at_peek never returns, so no value is needed after it.
    fail_at_peek("key must be a string");
}

void Reader::colon() {
    skip_ws();
    if (pos_ >= text_.size()) fail_at_peek(kEofObject);
    if (text_[pos_] != ':') fail_at_peek("expected `:`");
    ++pos_;
}

std::uint16_t Reader::hex4() {
    // With fewer than four bytes left, pos_ jumps to the end so the EOF message points at the end
    // of the text.
    if (text_.size() - pos_ < 4) {
        pos_ = text_.size();
        fail(kEofString);
    }
    unsigned v = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
        char c = text_[pos_ + k];
        // All four bytes are consumed before an invalid digit is reported, so the error lands
        // after the escape. Masking with 15 keeps v bounded when a byte is not hex.
        unsigned d = is_digit(c)              ? unsigned(c - '0')
                     : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                     : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                              : 16u;
        if (d == 16) ok = false;
        v = v * 16 + (d & 15);
    }
    pos_ += 4;
    if (!ok) fail("invalid escape");
    return static_cast<std::uint16_t>(v);
}

namespace {
void append_utf8(std::string& out, std::uint32_t cp) {
    // Standard UTF-8 encoding in 1 to 4 bytes by code point range. Surrogates never reach here,
    // because parse_escape handles them first.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}
}  // namespace

// After a backslash.
void Reader::parse_escape(std::string& out) {
    if (pos_ >= text_.size()) fail(kEofString);
    char c = text_[pos_++];
    switch (c) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: fail("invalid escape");
    }
    std::uint32_t n = hex4();
    // A trailing surrogate cannot start a character.
    if (n >= 0xDC00 && n <= 0xDFFF) fail("lone leading surrogate in hex escape");
    if (n < 0xD800 || n > 0xDBFF) {
        append_utf8(out, n);
        return;
    }
    // A leading surrogate must be followed by \u and a trailing surrogate.
    if (pos_ >= text_.size()) fail(kEofString);
    // The byte after the leading surrogate is consumed before failing, so the error lands just
    // past it.
    if (text_[pos_] != '\\') {
        ++pos_;
        fail("unexpected end of hex escape");
    }
    ++pos_;
    if (pos_ >= text_.size()) fail(kEofString);
    if (text_[pos_] != 'u') {
        ++pos_;
        fail("unexpected end of hex escape");
    }
    ++pos_;
    std::uint32_t n2 = hex4();
    if (n2 < 0xDC00 || n2 > 0xDFFF) fail("lone leading surrogate in hex escape");
    append_utf8(out, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
}

// After the opening quote; consumes the closing quote. The result points into
// the text when the string has no escapes, else into `scratch`.
std::string_view Reader::parse_string(std::string& scratch) {
    const std::size_t size = text_.size();
    const char* d = text_.data();
    std::size_t start = pos_;
    // Fast path: scans up to the closing quote. With no escapes or control bytes, the result is a
    // view into the text and nothing is copied.
    while (pos_ < size) {
        unsigned char c = static_cast<unsigned char>(d[pos_]);
        if (c == '"') {
            std::string_view s(d + start, pos_ - start);
            ++pos_;
            return s;
        }
        // Bytes of 0x80 and above pass through as they are. Only the backslash and bytes below
        // 0x20 leave the fast path.
        if (c == '\\' || c < 0x20) break;
        ++pos_;
    }
    // The slow path starts by copying the plain prefix already scanned into scratch, then appends
    // escapes and raw runs piece by piece.
    scratch.assign(d + start, pos_ - start);
    while (true) {
        if (pos_ >= size) fail(kEofString);
        unsigned char c = static_cast<unsigned char>(d[pos_]);
        if (c == '"') {
            ++pos_;
            return scratch;
        }
        if (c == '\\') {
            ++pos_;
            parse_escape(scratch);
            continue;
        }
        if (c < 0x20) {
            // The control byte is consumed first so the error is placed just after it.
            ++pos_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        // Copies whole runs of ordinary bytes at once rather than byte by byte.
        std::size_t run = pos_;
        while (pos_ < size) {
            unsigned char b = static_cast<unsigned char>(d[pos_]);
            if (b == '"' || b == '\\' || b < 0x20) break;
            ++pos_;
        }
        scratch.append(d + run, pos_ - run);
    }
}

// Callers have peeked a '-' or a digit, so d[pos_] is readable on entry. check_range false lets
// out-of-range magnitudes become infinity instead of failing.
Number Reader::parse_number(bool check_range) {
    const std::size_t size = text_.size();
    const char* d = text_.data();
    const std::size_t start = pos_;
    bool negative = false;
    if (d[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    if (pos_ >= size) fail(kEofValue);
    char c = d[pos_++];
    std::uint64_t significand = 0;
    bool overflow = false;
    if (c == '0') {
        // A leading zero may not be followed by more digits, so "01" fails and "0.5" passes.
        if (pos_ < size && is_digit(d[pos_])) fail_at_peek("invalid number");
    } else if (c >= '1' && c <= '9') {
        significand = static_cast<std::uint64_t>(c - '0');
        while (pos_ < size && is_digit(d[pos_])) {
            std::uint64_t digit = static_cast<std::uint64_t>(d[pos_] - '0');
            // When one more digit would pass 2^64-1 the significand is frozen and the number
            // becomes a float. from_chars still sees every digit.
            if (!overflow && significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
            if (!overflow) significand = significand * 10 + digit;
            ++pos_;
        }
    } else {
        fail("invalid number");
    }
    bool is_float = overflow;
    std::size_t int_end = pos_;
    if (pos_ < size && d[pos_] == '.') {
        ++pos_;
        if (pos_ >= size) fail_at_peek(kEofValue);
        if (!is_digit(d[pos_])) fail_at_peek("invalid number");
        while (pos_ < size && is_digit(d[pos_])) ++pos_;
        is_float = true;
    }
    std::size_t frac_end = pos_;
    long long exponent = 0;
    if (pos_ < size && (d[pos_] == 'e' || d[pos_] == 'E')) {
        ++pos_;
        bool exp_negative = false;
        if (pos_ < size && (d[pos_] == '+' || d[pos_] == '-')) exp_negative = d[pos_++] == '-';
        // An exponent marker with no digits fails. A non-digit after it is consumed so the error
        // lands after that byte.
        if (pos_ >= size) fail("invalid number");
        if (!is_digit(d[pos_])) {
            ++pos_;
            fail("invalid number");
        }
        while (pos_ < size && is_digit(d[pos_])) {
            // Accumulation stops once the exponent reaches 10^9. That is far beyond the double
            // range, so the range test below still decides correctly and long long cannot
            // overflow.
            if (exponent < 1000000000) exponent = exponent * 10 + (d[pos_] - '0');
            ++pos_;
        }
        if (exp_negative) exponent = -exponent;
        is_float = true;
    }
    Number n{};
    if (!is_float) {
        if (!negative) {
            n.kind = Number::Kind::Unsigned;
            n.u = significand;
            return n;
        }
        // -0 and magnitudes beyond the signed range read as floats.
        if (significand == 0 || significand > (std::uint64_t{1} << 63)) {
            n.kind = Number::Kind::Float;
            n.f = -static_cast<double>(significand);
            return n;
        }
        n.kind = Number::Kind::Signed;
        // 2^63 itself cannot be negated as int64, so "-9223372036854775808" maps straight to the
        // int64 minimum.
        n.i = significand == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(significand);
        return n;
    }
    n.kind = Number::Kind::Float;
    // The fast path skips the sign and negates afterwards. pos_ > frac_end is true only when an
    // exponent was present.
    if (exact_decimal(d + start + (negative ? 1 : 0), d + int_end, d + frac_end, exponent, pos_ > frac_end, n.f)) {
        if (negative) n.f = -n.f;
        return n;
    }
    // Parses the whole lexeme, sign included. The lexer has already accepted it, so any other
    // failure or a short parse reports "invalid number".
    auto r = std::from_chars(d + start, d + pos_, n.f);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large fails; too small reads as zero. The leading significant
        // digit's decimal exponent tells which.
        const char* p = d + start + (negative ? 1 : 0);
        // lead is the decimal exponent of the first nonzero digit. "123e5" gives 2, and "0.004"
        // gives -3 because three fraction positions reach the 4.
        long long lead = 0;
        const char* int_last = d + int_end;
        while (p < int_last && *p == '0') ++p;
        if (p < int_last) {
            lead = (int_last - p) - 1;
        } else {
            const char* q = d + int_end + 1;
            const char* frac_last = d + frac_end;
            while (q < frac_last && *q == '0') ++q;
            lead = -((q - (d + int_end + 1)) + 1);
        }
        // A positive effective exponent means overflow rather than underflow. "1e400" has 0+400 >
        // 0 and is too large, while "1e-400" reads as 0.0.
        if (lead + exponent > 0) {
            if (check_range) fail("number out of range");
            n.f = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        } else {
            n.f = negative ? -0.0 : 0.0;
        }
    } else if (r.ec != std::errc() || r.ptr != d + pos_) {
        fail("invalid number");
    }
    return n;
}

// ---------------------------------------------------------------------------
// Scalars.

Number Reader::read_number(std::string_view expected) {
    char c = peek();
    // Anything else is consumed for its description and fails as "invalid type".
    if (c == '-' || is_digit(c)) return parse_number(true);
    fail_invalid_type(expected);
}

double Reader::read_f64() {
    Number n = read_number("f64");
    switch (n.kind) {
        // Integers are widened to double, so "5" reads as 5.0 and a huge u64 rounds to the nearest
        // double.
        case Number::Kind::Unsigned: return static_cast<double>(n.u);
        case Number::Kind::Signed: return static_cast<double>(n.i);
        case Number::Kind::Float: break;
    }
    return n.f;
}

std::uint64_t Reader::read_u64() {
    Number n = read_number("u64");
    // Negative integers give "invalid value", and floats give "invalid type: floating point".
    if (n.kind != Number::Kind::Unsigned) fail_invalid_value(n, "u64");
    return n.u;
}

std::uint32_t Reader::read_u32() {
    Number n = read_number("u32");
    // Values above 4294967295 fail with the integer shown, for example "invalid value: integer
    // `4294967296`, expected u32".
    if (n.kind != Number::Kind::Unsigned || n.u > std::numeric_limits<std::uint32_t>::max())
        fail_invalid_value(n, "u32");
    return static_cast<std::uint32_t>(n.u);
}

bool Reader::read_bool() {
    char c = peek();
    if (c == 't') {
        ++pos_;
        expect_ident("rue");
        return true;
    }
    if (c == 'f') {
        ++pos_;
        expect_ident("alse");
        return false;
    }
    fail_invalid_type("a boolean");
}

void Reader::read_string(std::string& out) {
    char c = peek();
    if (c != '"') {
        fail_invalid_type("a string");
    }
    ++pos_;
    // The view may point into scratch_, which the next string parse overwrites, so it is copied
    // out at once.
    std::string_view s = parse_string(scratch_);
    out.assign(s.data(), s.size());
}

std::string Reader::read_string() {
    std::string s;
    read_string(s);
    return s;
}

bool Reader::read_null() {
    // A value other than null is left in place, with only white space skipped, so the caller can
    // read it another way.
    if (peek() != 'n') return false;
    ++pos_;
    expect_ident("ull");
    return true;
}

void Reader::read_unit() {
    if (read_null()) return;
    fail_invalid_type("unit");
}

// ---------------------------------------------------------------------------
// Fixed-length arrays.

// Exactly n numbers; `expecting` names the shape ("an array of length 3").
void Reader::read_f64s(double* out, std::size_t n, const std::string& expecting) {
    if (peek() != '[') fail_invalid_type(expecting);
    enter();
    try {
        bool first = true;
        for (std::size_t i = 0; i < n; ++i) {
            // A short array fails unplaced. The catch then places the error after the array's ']'.
            if (!next_element(first)) fail_unplaced("invalid length " + std::to_string(i) + ", expected " + expecting);
            out[i] = read_f64();
        }
        // Only n elements are taken. A further element either fails as trailing characters or,
        // when buffered, is counted for the length message.
        if (next_element(first)) fail_extra_elements(n);
    } catch (ReadError& e) {
        place_after_array(e);
        throw;
    }
    leave();
    close();
}

void Reader::read_f64_array(double* out, std::size_t n) {
    read_f64s(out, n, "an array of length " + std::to_string(n));
}

std::pair<double, double> Reader::read_f64_pair() {
    double v[2] = {0.0, 0.0};
    read_f64s(v, 2, "a tuple of size 2");
    return {v[0], v[1]};
}

// ---------------------------------------------------------------------------
// Skipping.

void Reader::skip_value() { skip_value_impl(false); }

// Syntax is checked throughout; number ranges only when the value is kept
// for a second reading (check_numbers).
void Reader::skip_value_impl(bool check_numbers) {
    // Every skipped string is parsed into scratch_, so escapes and control bytes are still
    // checked.
    char c = peek();
    switch (c) {
        case 'n':
            ++pos_;
            expect_ident("ull");
            return;
        case 't':
            ++pos_;
            expect_ident("rue");
            return;
        case 'f':
            ++pos_;
            expect_ident("alse");
            return;
        case '"':
            ++pos_;
            parse_string(scratch_);
            return;
        case '[': {
            enter();
            bool first = true;
            while (next_element(first)) skip_value_impl(check_numbers);
            leave();
            close();
            return;
        }
        case '{': {
            enter();
            bool first = true;
            std::string_view key;
            while (next_key(first, key, scratch_)) {
                colon();
                skip_value_impl(check_numbers);
            }
            leave();
            close();
            return;
        }
        default: break;
    }
    if (c == '-' || is_digit(c)) {
        if (check_numbers) {
            parse_number(true);
            return;
        }
        // Skipping an unknown field must not fail on a magnitude like "1e400", which becomes
        // infinity here.
        parse_number(false);  // a skipped value may be out of range
        return;
    }
    if (pos_ >= text_.size()) fail_at_peek(kEofValue);
    fail_at_peek("expected value");
}

// ---------------------------------------------------------------------------
// Tagged variants.

// A variant name: a string naming one of `names`.
std::size_t Reader::read_variant_name(std::span<const std::string_view> names) {
    if (peek() != '"') fail_invalid_type("variant identifier");
    ++pos_;
    // name may point into scratch_. It is compared and used in the message before scratch_ is
    // reused.
    std::string_view name = parse_string(scratch_);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    fail(unknown_variant_message(name, names));
}

std::size_t Reader::scan_tagged(std::string_view expecting, std::string_view tag_key,
                                std::span<const std::string_view> tags, std::string& kept) {
    char c = peek();
    if (c == '{') {
        enter();
        std::size_t index = 0;
        try {
            bool have_tag = false;
            bool first = true;
            std::string_view key;
            // kept is rebuilt as JSON text holding every entry except the tag. For example,
            // {"b":1,"type":"sphere","r":2} gives kept {"b":1,"r":2} and the index of "sphere".
            kept = "{";
            while (next_key(first, key, scratch_)) {
                if (key == tag_key) {
                    // The duplicate is caught at its second occurrence and then placed after the
                    // whole object by the catch.
                    if (have_tag) fail_unplaced("duplicate field `" + std::string(tag_key) + "`");
                    colon();
                    index = read_variant_name(tags);
                    have_tag = true;
                    continue;
                }
                if (kept.size() > 1) kept += ',';
                // Keys are re-escaped with append_json_string, because `key` may be the unescaped
                // text from scratch_.
                append_json_string(kept, key);
                kept += ':';
                colon();
                // colon() does not skip the white space after ':'. Skipping it here keeps the
                // copied slice starting at the value.
                skip_ws();
                std::size_t from = pos_;
                // Numbers are range-checked here, because the copied text is read again by the
                // second reader.
                skip_value_impl(true);
                kept.append(text_.data() + from, pos_ - from);
            }
            if (!have_tag) fail_unplaced("missing field `" + std::string(tag_key) + "`");
            kept += '}';
        } catch (ReadError& e) {
            place_after_object(e);
            throw;
        }
        leave();
        close();
        return index;
    }
    if (c == '[') {
        enter();
        std::size_t index = 0;
        try {
            bool first = true;
            if (!next_element(first)) fail_unplaced("missing field `" + std::string(tag_key) + "`");
            // The first array element must be the tag. The remaining elements are copied raw, each
            // starting where next_element left pos_ after its comma and white space.
            index = read_variant_name(tags);
            kept = "[";
            while (next_element(first)) {
                if (kept.size() > 1) kept += ',';
                std::size_t from = pos_;
                skip_value_impl(true);
                kept.append(text_.data() + from, pos_ - from);
            }
            kept += ']';
        } catch (ReadError& e) {
            place_after_array(e);
            throw;
        }
        leave();
        close();
        return index;
    }
    fail_invalid_type(expecting);
}

void Reader::read_empty_variant() {
    char c = peek();
    if (c == '[') {
        enter();
        bool first = true;
        // An array must be empty, while any other value is skipped. On a buffered reader an extra
        // element gives "invalid length n, expected 0 elements in sequence".
        if (next_element(first)) fail_extra_elements(0);
        leave();
        close();
        return;
    }
    skip_value();
}

Reader::ExternalVariant Reader::begin_external_variant(std::span<const std::string_view> names) {
    char c = peek();
    if (c == '{') {
        enter();
        // In the object form the first key is read as a variant name directly. An empty object
        // meets '}' and fails as invalid type. The depth entered here is released by
        // end_external_variant.
        std::size_t index = read_variant_name(names);
        colon();
        return {index, false};
    }
    // The bare form consumes only the string, so end_external_variant has nothing to close.
    if (c == '"') return {read_variant_name(names), true};
    if (pos_ >= text_.size()) fail_at_peek(kEofValue);
    fail_at_peek("expected value");
}

void Reader::end_external_variant(const ExternalVariant& v) {
    if (v.bare) return;
    leave();
    skip_ws();
    if (pos_ >= text_.size()) fail(kEofObject);
    // A second key, or anything else after the value, fails at that byte, so the object must hold
    // exactly one entry.
    if (text_[pos_] != '}') fail("expected value");
    ++pos_;
}

std::size_t Reader::read_unit_variant(std::span<const std::string_view> names) {
    ExternalVariant v = begin_external_variant(names);
    // Only the object form carries a value, and that value must be null.
    if (!v.bare) read_unit();
    end_external_variant(v);
    return v.index;
}

}  // namespace quorvindel::json
