#include "module/boundary.hpp"

#include "module/state.hpp"

namespace morvanta::module {

PyObject* raise_failure(PyObject* module, std::string_view message, bool internal) {
  // Messages may quote user bytes that are not valid UTF-8: replace rather than fail again.
  PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace");
  if (text == nullptr) return nullptr;
  PyErr_SetObject(internal ? state_of(module).engine_error : PyExc_ValueError, text);
  Py_DECREF(text);
  return nullptr;
}

}  // namespace morvanta::module
