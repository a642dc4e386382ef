/*
 * Sets up, walks and releases the per-module Python objects: one exception type, plus interned key
 * strings for the optional shape keys and for each entry of shape_fields and focus_fields.
 * init_state must run on fresh module state before state_of is used. traverse_state and
 * clear_state serve the garbage collector, and both accept entries that are still null, so they
 * can follow an init_state that failed partway.
 */
#include "module/state.hpp"

namespace morvanta::module {

namespace {

// Interns each field's name into the slot with the same index and stops at the first failure.
// Later slots stay null, and the Python error from the failing call stays set.
template <class Record, std::size_t N>
bool intern_keys(const std::array<Field<Record>, N>& fields, std::array<PyObject*, N>& keys) {
  for (std::size_t i = 0; i < N; ++i) {
    keys[i] = PyUnicode_InternFromString(fields[i].name);
    if (keys[i] == nullptr) return false;
  }
  return true;
}

// Py_VISIT expands to code that uses the names visit and arg, so the parameters must carry exactly
// those names. A nonzero result from the visitor returns at once.
template <std::size_t N>
int visit_all(std::array<PyObject*, N>& objects, visitproc visit, void* arg) {
  for (PyObject* object : objects) Py_VISIT(object);
  return 0;
}

template <std::size_t N>
void clear_all(std::array<PyObject*, N>& objects) {
  for (PyObject*& object : objects) Py_CLEAR(object);
}

}  // namespace

// There is no null check here, so the module must already have state made by init_state.
State& state_of(PyObject* module) { return *static_cast<State*>(PyModule_GetState(module)); }

bool init_state(PyObject* module) {
  // The interpreter hands out zeroed state memory; placement-new gives it proper values.
  State& state = *new (PyModule_GetState(module)) State{};
  state.engine_error = PyErr_NewExceptionWithDoc(
      "_morvanta.EngineError", "The engine reached a state it considers impossible; the call was abandoned.",
      PyExc_BaseException, nullptr);
  if (state.engine_error == nullptr) return false;
  state.span_key = PyUnicode_InternFromString("span");
  state.motion_key = PyUnicode_InternFromString("motion");
  state.end_motion_key = PyUnicode_InternFromString("end_motion");
  state.trace_key = PyUnicode_InternFromString("trace");
  state.along_key = PyUnicode_InternFromString("along");
  state.morph_key = PyUnicode_InternFromString("morph");
  state.own_colors_key = PyUnicode_InternFromString("own_colors");
  state.font_key = PyUnicode_InternFromString("font");
  state.faithful_key = PyUnicode_InternFromString("faithful");
  // The && chain short-circuits: a failed key skips interning the shape and focus key arrays,
  // which then stay null.
  return state.span_key != nullptr && state.motion_key != nullptr && state.end_motion_key != nullptr &&
         state.trace_key != nullptr &&
         state.along_key != nullptr && state.morph_key != nullptr && state.own_colors_key != nullptr &&
         state.font_key != nullptr && state.faithful_key != nullptr && intern_keys(shape_fields, state.shape_keys) &&
         intern_keys(focus_fields, state.focus_keys);
}

int traverse_state(PyObject* module, visitproc visit, void* arg) {
  State* state = static_cast<State*>(PyModule_GetState(module));
  if (state == nullptr) return 0;
  Py_VISIT(state->engine_error);
  Py_VISIT(state->span_key);
  Py_VISIT(state->motion_key);
  Py_VISIT(state->end_motion_key);
  Py_VISIT(state->trace_key);
  Py_VISIT(state->along_key);
  Py_VISIT(state->morph_key);
  Py_VISIT(state->own_colors_key);
  Py_VISIT(state->font_key);
  Py_VISIT(state->faithful_key);
  if (int r = visit_all(state->shape_keys, visit, arg)) return r;
  return visit_all(state->focus_keys, visit, arg);
}

int clear_state(PyObject* module) {
  State* state = static_cast<State*>(PyModule_GetState(module));
  if (state == nullptr) return 0;
  Py_CLEAR(state->engine_error);
  Py_CLEAR(state->span_key);
  Py_CLEAR(state->motion_key);
  Py_CLEAR(state->end_motion_key);
  Py_CLEAR(state->trace_key);
  Py_CLEAR(state->along_key);
  Py_CLEAR(state->morph_key);
  Py_CLEAR(state->own_colors_key);
  Py_CLEAR(state->font_key);
  Py_CLEAR(state->faithful_key);
  clear_all(state->shape_keys);
  clear_all(state->focus_keys);
  return 0;
}

}  // namespace morvanta::module
