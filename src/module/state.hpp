#pragma once
// What the module keeps per interpreter: its error type and the interned field keys.
#include <array>

#include "module/fields.hpp"
#include "module/python.hpp"

namespace morvanta::module {

struct State {
  // Raised for states the engine considers impossible; derives from BaseException only, so
  // a caller's `except Exception` does not swallow it.
  PyObject* engine_error = nullptr;
  std::array<PyObject*, shape_fields.size()> shape_keys{};
  std::array<PyObject*, focus_fields.size()> focus_keys{};
  PyObject* span_key = nullptr;    // optional shape keys, read from exact dicts only
  PyObject* motion_key = nullptr;
  PyObject* end_motion_key = nullptr;
  PyObject* trace_key = nullptr;
  PyObject* along_key = nullptr;
  PyObject* morph_key = nullptr;
  PyObject* own_colors_key = nullptr;
  PyObject* font_key = nullptr;
  PyObject* faithful_key = nullptr;
};

State& state_of(PyObject* module);

// Fills the state of a fresh module; false with a Python error set on failure.
bool init_state(PyObject* module);
int traverse_state(PyObject* module, visitproc visit, void* arg);
int clear_state(PyObject* module);

}  // namespace morvanta::module
