// Trajectory frames serialised as XYZ, VTK legacy ASCII poly data or LAMMPS dump.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvindel::io {

struct TrajectoryFrame {
    std::uint64_t step;
    double time;
    std::vector<std::array<double, 3>> positions;
    std::vector<std::string> element_symbols;
    std::optional<std::array<double, 3>> box_lengths;
};

struct TrajectoryWriter {
    std::string filename;
    std::string format;
    std::vector<std::string> legacy_lines;
    std::vector<TrajectoryFrame> typed_frames;
    std::uint64_t frame_count = 0;
    bool closed = false;

    // Symbols are written raw: a line break raises std::invalid_argument.
    void add_frame_typed(std::uint64_t step, double time, const std::vector<double>& positions_flat,
                         std::vector<std::string> element_symbols, const std::optional<std::vector<double>>& box);
    void write_frame(std::size_t n_pos, std::size_t n_vel, std::uint64_t step);
    // `lowered_format` is the format already lower-cased; an unknown one throws
    // std::invalid_argument "Unknown trajectory format: {}".
    std::string serialise(const std::string& lowered_format) const;
    std::string legacy_text() const;
};

}  // namespace quorvindel::io
