#pragma once
// Conversion of single Python values into engine values. Every reader returns false with a
// Python error set when the value does not convert; the caller decides how to name the failure.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/python.hpp"

namespace morvanta::module {

// "'<type name>' object cannot be converted to '<kind>'" as TypeError; always false.
bool raise_cannot_convert(PyObject* value, const char* kind);

// Numbers go through the interpreter's float conversion, narrowed to single precision.
[[nodiscard]] bool read(PyObject* value, float& out);
// The interpreter's integer conversion, refused when it does not fit 32 signed bits.
[[nodiscard]] bool read(PyObject* value, std::int32_t& out);
// Only str objects, as UTF-8.
[[nodiscard]] bool read(PyObject* value, std::string& out);
// The same, borrowing the UTF-8 text that `value` keeps alive.
[[nodiscard]] bool read(PyObject* value, std::string_view& out);

// The length of a value used as a list: refuses str (itself a sequence) and non-sequences.
std::optional<Py_ssize_t> list_length(PyObject* value);

// Calls each(item) for the first `length` items of a sequence in order; stops at the first false.
template <class Each>
[[nodiscard]] bool for_each_index(PyObject* sequence, Py_ssize_t length, Each&& each) {
  for (Py_ssize_t i = 0; i < length; ++i) {
    PyObject* item = PySequence_GetItem(sequence, i);
    if (item == nullptr) return false;
    const bool ok = each(item);
    Py_DECREF(item);
    if (!ok) return false;
  }
  return true;
}

// A list whose length is only a promise reserves no more than this up front.
inline constexpr Py_ssize_t reserve_limit = 1 << 16;

// Reads a list value into `out`, each item with read_item(item, element).
template <class T, class ReadItem>
[[nodiscard]] bool read_list(PyObject* value, std::vector<T>& out, ReadItem&& read_item) {
  const auto length = list_length(value);
  if (!length) return false;
  out.clear();
  out.reserve(static_cast<std::size_t>(std::min(*length, reserve_limit)));
  return for_each_index(value, *length,
                        [&](PyObject* item) { return read_item(item, out.emplace_back()); });
}

template <class T>
[[nodiscard]] bool read(PyObject* value, std::vector<T>& out) {
  return read_list(value, out, [](PyObject* item, T& element) { return read(item, element); });
}

// The reader overload set as one callable, for passing to algorithms.
inline constexpr auto read_value = [](PyObject* value, auto& out) { return read(value, out); };

}  // namespace morvanta::module
