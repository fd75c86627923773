#include "bindings/registration.hpp"

namespace quorvindel::py {

// submodule io: not built yet.
void register_io_module(nanobind::module_& m) { (void)m; }

}  // namespace quorvindel::py
