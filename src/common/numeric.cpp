#include "common/numeric.hpp"

#include <unistd.h>

namespace quorvindel::num {

std::uint64_t max_alloc_bytes() {
    static const std::uint64_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || page <= 0) return std::uint64_t{1} << 40;
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
    }();
    return limit;
}

}  // namespace quorvindel::num
