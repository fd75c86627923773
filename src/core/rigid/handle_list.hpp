// An ordered list of records with counter handles, shared by the body and
// joint sets. `add` stamps a copy with the next handle; the 32-bit counter
// wraps after 4294967295 and never goes back, so a removed handle is not
// handed out again. Lookups are linear scans: the first match wins.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvindel::rigid {

template <class Record>
class HandleList {
public:
    std::uint32_t add(const Record& r) {
        items_.push_back(r);
        const std::uint32_t h = next_handle_++;  // unsigned wrap-around
        items_.back().handle = h;
        return h;
    }

    const Record* get(std::uint32_t handle) const {
        for (const Record& r : items_)
            if (r.handle == handle) return &r;
        return nullptr;
    }
    Record* get(std::uint32_t handle) { return const_cast<Record*>(static_cast<const HandleList&>(*this).get(handle)); }

    bool remove(std::uint32_t handle) {
        const std::size_t before = items_.size();
        std::erase_if(items_, [handle](const Record& r) { return r.handle == handle; });
        return items_.size() != before;
    }

    std::size_t len() const { return items_.size(); }
    bool is_empty() const { return items_.empty(); }
    std::uint32_t next_handle() const { return next_handle_; }

    const std::vector<Record>& items() const { return items_; }
    std::vector<Record>& items() { return items_; }

protected:
    std::string repr_with(const char* name) const {
        return std::string(name) + "(len=" + std::to_string(items_.size()) + ")";
    }

private:
    std::vector<Record> items_;
    std::uint32_t next_handle_ = 0;
};

}  // namespace quorvindel::rigid
