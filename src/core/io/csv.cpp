#include "core/io/csv.hpp"

#include "common/number_format.hpp"

namespace quorvindel::io {

std::string csv_text(const Rows& rows) {
    std::string s;
    std::size_t values = 0;
    for (const auto& r : rows) values += r.size();
    // A double's plain form is up to 17 significant digits with its sign,
    // point and any leading zeros: 24 bytes a value covers magnitudes down to
    // about 1e-5 without regrowing (a copy of the whole text so far); pages
    // reserved beyond the end are never touched.
    s.reserve(values * 24 + rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) s += '\n';
        const auto& r = rows[i];
        for (std::size_t j = 0; j < r.size(); ++j) {
            if (j) s += ',';
            fmt::append_plain(s, r[j]);
        }
    }
    return s;
}

std::vector<double> CsvReader::read_column(std::uint64_t col) const {
    std::vector<double> out;
    for (const auto& r : rows)
        if (col < r.size()) out.push_back(r[col]);
    return out;
}

std::vector<double> CsvReader::read_all() const {
    std::vector<double> out;
    for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

}  // namespace quorvindel::io
