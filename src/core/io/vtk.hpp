// VTK legacy binary unstructured grid of vertex cells.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace quorvindel::io {

struct VtkWriter {
    std::string filename;
    std::vector<std::pair<std::string, std::vector<double>>> point_arrays;
    std::vector<std::pair<std::string, std::vector<double>>> cell_arrays;
    std::vector<std::array<double, 3>> points;

    // Throws std::invalid_argument for an array whose length differs from the
    // point count or whose name holds whitespace: either would make a
    // malformed file.
    std::string to_binary() const;
    std::string ascii_summary() const;
    std::size_t size_estimate() const;
};

}  // namespace quorvindel::io
