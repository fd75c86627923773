// Numeric CSV tables: a buffered writer and an in-memory reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvindel::io {

using Rows = std::vector<std::vector<double>>;

// Values in the plain shortest form joined by ","; rows joined by "\n"; no
// header and no trailing line break.
std::string csv_text(const Rows& rows);

struct CsvWriter {
    std::string filename;
    Rows buffer;

    std::string flush() {
        std::string s = csv_text(buffer);
        buffer.clear();
        return s;
    }
};

struct CsvReader {
    std::string filename;
    std::vector<std::string> headers;
    Rows rows;

    std::size_t n_cols() const { return rows.empty() ? 0 : rows.front().size(); }
    std::vector<double> read_column(std::uint64_t col) const;
    std::vector<double> read_all() const;
};

}  // namespace quorvindel::io
