/*
 * Reads the memory ceiling once, at the first call, then returns the cached value.
 */
#include "common/numeric.hpp"

#include "common/memory_limits.hpp"

namespace quorvindel::num {

std::uint64_t max_alloc_bytes() {
    static const std::uint64_t limit = read_memory_limit();
    return limit;
}

}  // namespace quorvindel::num
