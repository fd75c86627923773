// Module registration helpers (see module_helpers.hpp).
#include "bindings/common/bindings.hpp"

#include <string>
#include <vector>

namespace quorvindel::py {

namespace {
// Function-local static: the list is created on first use, whatever the order of static
// initialisation.
std::vector<void (*)()>& exit_actions() {
    static std::vector<void (*)()> actions;
    return actions;
}

// The list is swapped out before any action runs, so each action runs at most once. An at_exit
// call made during the run sees an empty list and registers a fresh handler.
void run_exit_actions() {
    std::vector<void (*)()> actions;
    actions.swap(exit_actions());
    for (auto f : actions) f();
}
}  // namespace

void at_exit(void (*f)()) {
    // Only the first call registers with `atexit`; that single handler then runs every action in
    // the order it was added.
    if (exit_actions().empty()) nb::module_::import_("atexit").attr("register")(nb::cpp_function(run_exit_actions));
    exit_actions().push_back(f);
}

void add_to_all(nb::handle module, const char* name) {
    nb::object all;
    if (nb::hasattr(module, "__all__")) {
        all = module.attr("__all__");
        // An existing `__all__` that is not a list raises TypeError instead of being replaced.
        if (!PyList_Check(all.ptr()))
            throw nb::type_error(("'" + py_type_name(all) + "' object cannot be converted to 'PyList'").c_str());
    } else {
        all = nb::list();
        nb::setattr(module, "__all__", all);
    }
    if (PyList_Append(all.ptr(), nb::str(name).ptr()) != 0) throw nb::python_error();
}

void add_value(nb::module_& m, const char* name, nb::handle value) {
    add_to_all(m, name);
    nb::setattr(m, name, value);
}

nb::module_ new_submodule(const char* name) {
    PyObject* m = PyModule_New(name);
    if (!m) throw nb::python_error();
    return nb::steal<nb::module_>(m);
}

void attach_submodule(nb::module_& parent, nb::module_& sub) {
    std::string full = nb::cast<std::string>(sub.attr("__name__"));
    // "pkg.world" gives "world". With no dot, rfind returns npos, npos + 1 wraps to 0, and the
    // whole name is used.
    std::string name = full.substr(full.rfind('.') + 1);
    add_value(parent, name.c_str(), sub);
}

void throw_cannot_create(nb::handle type) {
    std::string module = nb::cast<std::string>(nb::str(type.attr("__module__")));
    std::string name = nb::cast<std::string>(nb::str(type.attr("__qualname__")));
    throw nb::type_error(("cannot create '" + module + "." + name + "' instances").c_str());
}

}  // namespace quorvindel::py
