/*
 * Converts single Python values: float, 32-bit integer, str as UTF-8, and the length of a value
 * used as a list. Each reader returns false with a Python error set, so callers such as
 * Arguments::get can rename the failure.
 */
#include "module/convert.hpp"

#include <limits>

namespace morvanta::module {

bool raise_cannot_convert(PyObject* value, const char* kind) {
  // The type's name, for example "int". If the lookup fails, its own error stays pending.
  PyObject* type_name = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__name__");
  if (type_name == nullptr) return false;
  PyErr_Format(PyExc_TypeError, "'%U' object cannot be converted to '%s'", type_name, kind);
  Py_DECREF(type_name);
  return false;
}

bool read(PyObject* value, float& out) {
  const double number = PyFloat_AsDouble(value);
  // -1.0 is also a valid result, so only a pending error marks failure.
  if (number == -1.0 && PyErr_Occurred()) return false;
  out = static_cast<float>(number);
  return true;
}

bool read(PyObject* value, std::int32_t& out) {
  const long long number = PyLong_AsLongLong(value);
  if (number == -1 && PyErr_Occurred()) return false;
  // Example: 2147483648 is refused. Values beyond long long already failed above with the
  // interpreter's OverflowError.
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
    PyErr_Format(PyExc_OverflowError, "%lld does not fit a 32-bit signed integer", number);
    return false;
  }
  out = static_cast<std::int32_t>(number);
  return true;
}

bool read(PyObject* value, std::string_view& out) {
  if (!PyUnicode_Check(value)) return raise_cannot_convert(value, "str");
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(value, &size);
  if (text == nullptr) return false;
  // The view borrows UTF-8 text owned by value and is valid only while value lives.
  out = std::string_view(text, static_cast<std::size_t>(size));
  return true;
}

bool read(PyObject* value, std::string& out) {
  std::string_view text;
  if (!read(value, text)) return false;
  out.assign(text);
  return true;
}

std::optional<Py_ssize_t> list_length(PyObject* value) {
  // str is refused first because it is itself a sequence; otherwise "abc" would read as three
  // items.
  if (PyUnicode_Check(value)) {
    PyErr_SetString(PyExc_TypeError, "'str' object cannot be converted to a list");
    return std::nullopt;
  }
  if (!PySequence_Check(value)) {
    raise_cannot_convert(value, "Sequence");
    return std::nullopt;
  }
  const Py_ssize_t length = PySequence_Size(value);
  // A negative size means the interpreter set an error.
  if (length < 0) return std::nullopt;
  return length;
}

}  // namespace morvanta::module
