#pragma once
// Where engine failures become Python exceptions.
#include <string_view>

#include "module/python.hpp"

namespace morvanta::module {

// The user's failures raise ValueError with the message; internal invariant failures raise the
// module's BaseException-derived EngineError. Always returns null, for `return raise_failure(...)`.
PyObject* raise_failure(PyObject* module, std::string_view message, bool internal);

}  // namespace morvanta::module
