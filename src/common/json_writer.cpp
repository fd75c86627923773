#include "common/json_writer.hpp"

#include "common/number_format.hpp"

namespace quorvindel {

void append_json_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void JsonWriter::newline_indent() {
    out_ += '\n';
    out_.append(2 * stack_.size(), ' ');
}

void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level& l = stack_.back();
    if (!l.empty) out_ += ',';
    l.empty = false;
    if (pretty_) newline_indent();
}

JsonWriter& JsonWriter::open(char c) {
    before_value();
    out_ += c;
    stack_.push_back(Level{});
    return *this;
}

JsonWriter& JsonWriter::close(char c) {
    bool empty = stack_.back().empty;
    stack_.pop_back();
    if (pretty_ && !empty) newline_indent();
    out_ += c;
    return *this;
}

JsonWriter& JsonWriter::begin_object() { return open('{'); }
JsonWriter& JsonWriter::end_object() { return close('}'); }
JsonWriter& JsonWriter::begin_array() { return open('['); }
JsonWriter& JsonWriter::end_array() { return close(']'); }

JsonWriter& JsonWriter::key(std::string_view k) {
    before_value();
    append_json_string(out_, k);
    out_ += pretty_ ? ": " : ":";
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::f64(double v) {
    before_value();
    fmt::append_json_f64(out_, v);
    return *this;
}

JsonWriter& JsonWriter::f32(float v) {
    before_value();
    fmt::append_json_f32(out_, v);
    return *this;
}

JsonWriter& JsonWriter::i64(std::int64_t v) {
    before_value();
    out_ += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::u64(std::uint64_t v) {
    before_value();
    out_ += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool v) {
    before_value();
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view s) {
    before_value();
    append_json_string(out_, s);
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view text) {
    before_value();
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::plain(double v) {
    before_value();
    fmt::append_plain(out_, v);
    return *this;
}

JsonWriter& JsonWriter::f64_array(const double* v, std::size_t n) {
    begin_array();
    for (std::size_t i = 0; i < n; ++i) f64(v[i]);
    return end_array();
}

JsonWriter& JsonWriter::plain_array(const double* v, std::size_t n) {
    begin_array();
    for (std::size_t i = 0; i < n; ++i) plain(v[i]);
    return end_array();
}

}  // namespace quorvindel
