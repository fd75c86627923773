// XYZ frames, in-memory XYZ and LAMMPS atom tables, and a named-dataset store.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvindel::io {

struct XyzWriter {
    std::string filename;
    std::vector<std::string> frames;

    // Species and comment are written raw, so a line break in them raises
    // std::invalid_argument before anything is appended.
    void write_frame(const std::vector<double>& positions, const std::vector<std::string>& species,
                     const std::string& comment);
    std::string as_string() const;
};

struct XyzReader {
    std::string filename;
    std::vector<std::string> species;
    std::vector<double> pos_flat;

    std::optional<std::array<double, 3>> position_of(std::uint64_t i) const;
};

struct LammpsReader {
    std::string filename;
    std::vector<std::vector<double>> atom_data;
    std::array<double, 6> box_bounds{0, 1, 0, 1, 0, 1};  // xlo, xhi, ylo, yhi, zlo, zhi

    void load(std::vector<std::vector<double>> atoms, const std::vector<double>& bounds);
    std::array<double, 3> box_lengths() const {
        return {box_bounds[1] - box_bounds[0], box_bounds[3] - box_bounds[2], box_bounds[5] - box_bounds[4]};
    }
};

struct DatasetStore {
    std::string filename;
    std::vector<std::pair<std::string, std::vector<double>>> datasets;
    std::vector<std::pair<std::string, double>> attributes;

    std::optional<std::vector<double>> get_dataset(const std::string& name) const;
    std::optional<double> get_attribute(const std::string& name) const;
};

}  // namespace quorvindel::io
