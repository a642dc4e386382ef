#pragma once
// Binding of a call's positional and keyword arguments to named parameters, with the
// interpreter's own messages for missing, surplus, unknown and repeated arguments.
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "module/convert.hpp"
#include "module/python.hpp"

namespace morvanta::module {

inline constexpr std::size_t max_parameters = 11;

// Turns a pending TypeError (exactly that type) into "argument '<name>': <message>" whose cause
// is the original error's cause; any other pending error is left as it is.
void name_argument_error(const char* name);


struct Signature {
  const char* name;                      // the function's name, as messages show it
  std::span<const char* const> params;   // every parameter, positional-or-keyword
  std::size_t required;                  // the first `required` parameters have no default
};

// The bound arguments of one call: a borrowed reference per parameter, null when an optional
// parameter was not given.
class Arguments {
 public:
  // Binds a METH_FASTCALL | METH_KEYWORDS call; nullopt with TypeError set when it does not fit.
  static std::optional<Arguments> bind(const Signature& signature, PyObject* const* args,
                                       Py_ssize_t nargs, PyObject* kwnames);

  // Converts parameter `index` with `read` (a bool(PyObject*, T&)); an absent optional parameter
  // leaves `out` at its default. On failure an exact TypeError is re-raised naming the parameter.
  template <class T, class Read>
  [[nodiscard]] bool get(std::size_t index, Read&& read, T& out) const {
    PyObject* value = values_[index];
    if (value == nullptr || read(value, out)) return true;
    name_argument_error(signature_->params[index]);
    return false;
  }

  // Converts parameters first, first + 1, ... into `outs` in order with the plain readers.
  template <class... T>
  [[nodiscard]] bool convert(std::size_t first, T&... outs) const {
    std::size_t index = first;
    return (get(index++, read_value, outs) && ...);
  }

 private:
  explicit Arguments(const Signature& signature) : signature_(&signature) {}

  const Signature* signature_;
  std::array<PyObject*, max_parameters> values_{};
};

}  // namespace morvanta::module
