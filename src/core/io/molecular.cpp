/*
 * Builds XYZ frame text and answers lookups on loaded molecular data. Each write_frame checks its
 * text fields, then stores one complete frame string, and as_string joins them in call order. The
 * readers only index or scan data already loaded: atoms and box bounds through load, named
 * datasets and attributes by a linear search that returns the first match.
 */
#include "core/io/molecular.hpp"

#include "common/number_format.hpp"
#include "core/io/text_files.hpp"

namespace quorvindel::io {

void XyzWriter::write_frame(const std::vector<double>& positions, const std::vector<std::string>& species,
                            const std::string& comment) {
    // All text fields are checked before any frame text is built, so a rejected call adds no
    // frame.
    check_single_line(comment, "comment");
    for (const std::string& s : species) check_single_line(s, "species");
    const std::size_t n = species.size();
    // The count line is the number of species; positions beyond n triples are ignored.
    std::string f = std::to_string(n) + "\n" + comment + "\n";
    for (std::size_t i = 0; i < n; ++i) {
        f += species[i];
        // A missing or incomplete triple reads as the origin.
        const bool have = i < positions.size() / 3;
        for (int k = 0; k < 3; ++k) {
            f += ' ';
            fmt::append_plain(f, have ? positions[3 * i + k] : 0.0);
        }
        f += '\n';
    }
    frames.push_back(std::move(f));
}

std::string XyzWriter::as_string() const {
    std::string s;
    for (const std::string& f : frames) s += f;
    return s;
}

std::optional<std::array<double, 3>> XyzReader::position_of(std::uint64_t i) const {
    // Only complete triples are addressable; an index at or past the last complete one returns
    // nothing.
    if (i >= pos_flat.size() / 3) return std::nullopt;
    return std::array<double, 3>{pos_flat[3 * i], pos_flat[3 * i + 1], pos_flat[3 * i + 2]};
}

void LammpsReader::load(std::vector<std::vector<double>> atoms, const std::vector<double>& bounds) {
    atom_data = std::move(atoms);
    // Fewer than six bounds leave box_bounds as they were; values past the sixth are ignored.
    if (bounds.size() >= 6)
        for (int k = 0; k < 6; ++k) box_bounds[k] = bounds[k];
}

std::optional<std::vector<double>> DatasetStore::get_dataset(const std::string& name) const {
    // Returns a copy of the first dataset with this name, so a later duplicate name is never
    // reached.
    for (const auto& [n, v] : datasets)
        if (n == name) return v;
    return std::nullopt;
}

std::optional<double> DatasetStore::get_attribute(const std::string& name) const {
    for (const auto& [n, v] : attributes)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace quorvindel::io
