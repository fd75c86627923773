#include "common/debug_string.hpp"

#include <algorithm>

namespace quorvindel::fmt {

namespace {

bool escaped_code_point(std::uint32_t cp) {
    // C0 controls and DEL are always escaped, and other ASCII never is, without looking at the
    // table.
    if (cp < 0x20 || cp == 0x7f) return true;
    if (cp < 0x80) return false;
    const detail::CodeRange* begin = detail::kEscapedRanges;
    const detail::CodeRange* end = begin + detail::kEscapedRangeCount;
    // upper_bound finds the first range starting above cp. Only the range just before it can
    // contain cp, and it does when cp <= last.
    auto it = std::upper_bound(begin, end, cp, [](std::uint32_t v, const detail::CodeRange& r) { return v < r.first; });
    return it != begin && cp <= (it - 1)->last;
}

// Decodes one UTF-8 sequence at s[i]; malformed bytes read as U+FFFD, one
// byte at a time.
std::uint32_t decode(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    // The length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3
    // and 11110xxx gives 4. A continuation byte or 0xF8 and above gives 0.
    std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (n == 1) {
        ++i;
        return b0;
    }
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xfffd;
    }
    // 0x7f >> n keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four.
    std::uint32_t cp = b0 & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) {
            // Only the lead byte is consumed, so the byte that failed is decoded afresh on the
            // next call.
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    i += n;
    return cp;
}

}  // namespace

void append_debug_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t start = i;
        std::uint32_t cp = decode(s, i);
        switch (cp) {
            case '\\': out += "\\\\"; continue;
            case '"': out += "\\\""; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            case 0: out += "\\0"; continue;
            default: break;
        }
        if (!escaped_code_point(cp)) {
            // Copies the input's own bytes for the code point instead of re-encoding cp.
            out.append(s.substr(start, i - start));
            continue;
        }
        out += "\\u{";
        // Shift 20 covers 24 bits, enough for U+10FFFF, and leading zero nibbles are skipped down
        // to shift 0. For example, U+0301 stops at shift 8 and prints "301", and 0x01 prints "1".
        int shift = 20;
        while (shift > 0 && ((cp >> shift) & 0xf) == 0) shift -= 4;
        for (; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 0xf];
        out += '}';
    }
    out += '"';
}

std::string debug_string(std::string_view s) {
    std::string out;
    // The two extra bytes are for the quotes; escapes can still grow the string.
    out.reserve(s.size() + 2);
    append_debug_string(out, s);
    return out;
}

}  // namespace quorvindel::fmt
