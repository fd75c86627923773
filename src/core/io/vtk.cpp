/*
 * Builds a legacy VTK binary unstructured grid with one vertex cell per point, plus summaries of
 * the writer's arrays. Headers are appended as text and each payload as 32-bit big-endian words
 * through WordSink, which grows the string once per block; arrays are checked before any output is
 * built.
 */
#include "core/io/vtk.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace quorvindel::io {

namespace {

// Big-endian 32-bit words appended in bulk: the hot path of large files.
struct WordSink {
    std::string& out;
    char* p = nullptr;
    // The constructor resizes out for the whole block and p points into it, so out must not be
    // appended to while a sink is writing; the braces around the sinks in to_binary end each one
    // before the next header is added.
    WordSink(std::string& o, std::size_t words) : out(o) {
        const std::size_t at = out.size();
        out.resize(at + 4 * words);
        p = out.data() + at;
    }
    void put(std::uint32_t v) {
        // The swap is unconditional, which gives big-endian bytes, as legacy VTK binary expects,
        // on a little-endian host.
        v = __builtin_bswap32(v);
        std::memcpy(p, &v, 4);
        p += 4;
    }
    // Each value is narrowed to float before its bits are written.
    void put_float(double v) { put(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
};

void check_array(const std::pair<std::string, std::vector<double>>& a, std::size_t n, const char* kind) {
    // Names are whitespace-separated tokens in the SCALARS header, so an empty name or one holding
    // whitespace would break the parse.
    if (a.first.empty() || a.first.find_first_of(" \t\r\n\v\f") != std::string::npos)
        throw std::invalid_argument(std::string(kind) + " array name '" + a.first +
                                    "' must be non-empty and free of whitespace");
    if (a.second.size() != n)
        throw std::invalid_argument(std::string(kind) + " array '" + a.first + "' has " +
                                    std::to_string(a.second.size()) + " values for " + std::to_string(n) +
                                    (std::string(kind) == "point" ? " points" : " cells"));
}

void put_arrays(std::string& out, const std::vector<std::pair<std::string, std::vector<double>>>& arrays) {
    for (const auto& [name, values] : arrays) {
        out += "SCALARS " + name + " float 1\nLOOKUP_TABLE default\n";
        WordSink sink(out, values.size());
        for (double v : values) sink.put_float(v);
    }
}

}  // namespace

std::string VtkWriter::to_binary() const {
    const std::size_t n = points.size();
    for (const auto& a : point_arrays) check_array(a, n, "point");
    // Cell arrays are checked against the point count too, since there is one cell per point.
    for (const auto& a : cell_arrays) check_array(a, n, "cell");

    std::string out = "# vtk DataFile Version 3.0\nQuorvindel data\nBINARY\nDATASET UNSTRUCTURED_GRID\n";
    out.reserve(out.size() + 64 + n * 28 + 4 * n * (point_arrays.size() + cell_arrays.size()));
    out += "POINTS " + std::to_string(n) + " float\n";
    {
        WordSink sink(out, 3 * n);
        for (const auto& p : points)
            for (double c : p) sink.put_float(c);
    }
    // With no points, the CELLS and CELL_TYPES sections are left out.
    if (n > 0) {
        out += "CELLS " + std::to_string(n) + " " + std::to_string(2 * n) + "\n";
        {
            WordSink sink(out, 2 * n);
            for (std::size_t i = 0; i < n; ++i) {
                // Each cell lists one point, then that point's index.
                sink.put(1);
                sink.put(static_cast<std::uint32_t>(i));
            }
        }
        // Type 1 is the VTK vertex cell.
        out += "CELL_TYPES " + std::to_string(n) + "\n";
        WordSink sink(out, n);
        for (std::size_t i = 0; i < n; ++i) sink.put(1);
    }
    if (!point_arrays.empty()) {
        out += "POINT_DATA " + std::to_string(n) + "\n";
        put_arrays(out, point_arrays);
    }
    if (!cell_arrays.empty()) {
        out += "CELL_DATA " + std::to_string(n) + "\n";
        put_arrays(out, cell_arrays);
    }
    return out;
}

std::string VtkWriter::ascii_summary() const {
    std::string s =
        "# vtk DataFile Version 3.0\nQuorvindel output\nASCII\nDATASET UNSTRUCTURED_GRID\nfile=" + filename + "\n";
    for (const auto& [name, values] : point_arrays)
        s += "POINT_DATA " + name + " len=" + std::to_string(values.size()) + "\n";
    for (const auto& [name, values] : cell_arrays)
        s += "CELL_DATA " + name + " len=" + std::to_string(values.size()) + "\n";
    return s;
}

// Rough size from the filename and 8 bytes per array value, with points not counted: a
// 10-character name with arrays of 3 and 2 values gives 64 + 10 + 40 = 114.
std::size_t VtkWriter::size_estimate() const {
    std::size_t values = 0;
    for (const auto& a : point_arrays) values += a.second.size();
    for (const auto& a : cell_arrays) values += a.second.size();
    return 64 + filename.size() + 8 * values;
}

}  // namespace quorvindel::io
