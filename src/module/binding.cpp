/*
 * Binds fast-call arguments the way the interpreter binds a Python function's parameters.
 * Positional values are copied into slots, then keywords fill slots by name, then the required
 * prefix is checked. The first problem found raises a TypeError worded like the interpreter's own.
 * Values stay borrowed from the call. name_argument_error rewrites a plain TypeError from a
 * parameter's conversion so that it names the parameter.
 */
#include "module/binding.hpp"

#include <string>

namespace morvanta::module {

namespace {

// A linear scan that returns the first parameter equal to the keyword.
std::optional<std::size_t> parameter_index(const Signature& signature, PyObject* keyword) {
  for (std::size_t i = 0; i < signature.params.size(); ++i) {
    if (PyUnicode_CompareWithASCIIString(keyword, signature.params[i]) == 0) return i;
  }
  return std::nullopt;
}

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'": the interpreter's way of listing names.
std::string quoted_list(std::span<const char* const> names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2 adds ", and "; with two, " and ".
    if (i > 0) out += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
    out += '\'';
    out += names[i];
    out += '\'';
  }
  return out;
}

void raise_missing(const Signature& signature, const std::array<PyObject*, max_parameters>& values) {
  std::array<const char*, max_parameters> missing{};
  std::size_t count = 0;
  // Collects every missing required parameter in parameter order, not just the first.
  for (std::size_t i = 0; i < signature.required; ++i) {
    if (values[i] == nullptr) missing[count++] = signature.params[i];
  }
  const std::string names = quoted_list(std::span(missing.data(), count));
  PyErr_Format(PyExc_TypeError, "%s() missing %zu required positional %s: %s", signature.name,
               count, count == 1 ? "argument" : "arguments", names.c_str());
}

void raise_too_many(const Signature& signature, Py_ssize_t given) {
  const char* verb = given == 1 ? "was" : "were";
  // Example: 3 parameters with 1 required, given 4, gives "takes from 1 to 3 positional arguments
  // but 4 were given".
  if (signature.required == signature.params.size()) {
    PyErr_Format(PyExc_TypeError, "%s() takes %zu positional arguments but %zd %s given",
                 signature.name, signature.required, given, verb);
  } else {
    PyErr_Format(PyExc_TypeError, "%s() takes from %zu to %zu positional arguments but %zd %s given",
                 signature.name, signature.required, signature.params.size(), given, verb);
  }
}

}  // namespace

std::optional<Arguments> Arguments::bind(const Signature& signature, PyObject* const* args,
                                         Py_ssize_t nargs, PyObject* kwnames) {
  Arguments bound(signature);
  const auto capacity = static_cast<Py_ssize_t>(signature.params.size());
  // values_ has max_parameters slots, so params must not have more entries than that.
  for (Py_ssize_t i = 0; i < nargs && i < capacity; ++i) bound.values_[i] = args[i];

  // Surplus positionals are judged first, then keywords in the order given, then what is missing.
  if (nargs > capacity) {
    raise_too_many(signature, nargs);
    return std::nullopt;
  }
  // Keyword values follow the positionals in args, which is why a keyword's value is args[nargs +
  // k].
  const Py_ssize_t nkw = kwnames == nullptr ? 0 : PyTuple_Size(kwnames);
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* keyword = PyTuple_GetItem(kwnames, k);
    const auto index = parameter_index(signature, keyword);
    if (!index) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", signature.name,
                   keyword);
      return std::nullopt;
    }
    // A keyword naming a slot already filled, by position or by an earlier keyword, is refused.
    if (bound.values_[*index] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", signature.name,
                   signature.params[*index]);
      return std::nullopt;
    }
    bound.values_[*index] = args[nargs + k];
  }

  // Only the required prefix must be filled; absent optional slots stay null.
  for (std::size_t i = 0; i < signature.required; ++i) {
    if (bound.values_[i] == nullptr) {
      raise_missing(signature, bound.values_);
      return std::nullopt;
    }
  }
  return bound;
}

void name_argument_error(const char* name) {
  // Any other pending error is left untouched.
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  // Normalising makes value an exception instance, so its type can be compared.
  PyErr_NormalizeException(&type, &value, &traceback);
  if (reinterpret_cast<PyObject*>(Py_TYPE(value)) != PyExc_TypeError) {
    PyErr_Restore(type, value, traceback);  // a subclass of TypeError travels unchanged
    return;
  }
  PyObject* renamed = nullptr;
  if (PyObject* message = PyObject_Str(value)) {
    // Example: name "size" and message "must be real number, not str" give "argument 'size': must
    // be real number, not str".
    if (PyObject* text = PyUnicode_FromFormat("argument '%s': %U", name, message)) {
      // Calling TypeError with the text builds a fresh instance.
      renamed = PyObject_CallFunctionObjArgs(PyExc_TypeError, text, nullptr);
      Py_DECREF(text);
    }
    Py_DECREF(message);
  }
  if (renamed == nullptr) {  // the new message could not be built: report the original error
    // Drops the error raised while building the message, then gives the fetched references back to
    // the interpreter.
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
    return;
  }
  PyException_SetCause(renamed, PyException_GetCause(value));  // steals the new reference
  // The original exception and its traceback are released; the new error carries only its cause.
  Py_DECREF(type), Py_DECREF(value), Py_XDECREF(traceback);
  PyErr_SetObject(PyExc_TypeError, renamed);
  // PyErr_SetObject holds its own reference, so this one is released.
  Py_DECREF(renamed);
}

}  // namespace morvanta::module
