// The module object: its five functions with their text signatures, the package's private
// functions beside them, its per-interpreter state, and the refusal to serve a second interpreter.
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>

#include "module/functions.hpp"
#include "module/state.hpp"

namespace morvanta::module {

namespace {

// Engine code reports failures as values, but the standard containers it uses can still throw;
// nothing may unwind into the interpreter.
template <Function function>
PyObject* guarded(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
  // A C++ exception must not unwind through the interpreter's C frames, so every entry point is
  // called inside this block.
  try {
    return function(module, args, nargs, kwnames);
  } catch (const std::bad_alloc&) {
    // `PyErr_NoMemory` sets MemoryError and returns nullptr in one step.
    return PyErr_NoMemory();
  } catch (const std::exception& error) {
    // Any other standard exception becomes the module's `engine_error`, carrying `what()`. The
    // private functions are bound with the module as self, so `state_of` works for them too.
    PyErr_SetString(state_of(module).engine_error, error.what());
    return nullptr;
  }
}

// The cast goes through `void (*)()` to reach `PyCFunction`. The flags tell CPython to make the
// fastcall-with-keywords call that `guarded` really takes.
template <Function function>
constexpr PyMethodDef method(const char* name, const char* doc) {
  return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&guarded<function>)),
          METH_FASTCALL | METH_KEYWORDS, doc};
}

// Each docstring opens with "name(signature)\n--\n\n", the form CPython reads as
// `__text_signature__`; the all-null entry ends the table.
PyMethodDef methods[] = {
    method<render>(
        "render",
        "render(scenes, cameras, rules, durations, output, width=1280.0, height=720.0, fps=30.0, scale=1.0)\n"
        "--\n\n"
        "Render an explanation to `output`.\n\n"
        "`scenes` holds the opening scene followed by one scene per trace event, so it is always\n"
        "one entry longer than `durations`. Each scene is a list of shape mappings; `cameras`\n"
        "gives each scene an optional focus and `rules` say how moving items travel. The video\n"
        "is `width` x `height` pixels times `scale`, at `fps` frames per second, encoded by ffmpeg."),
    method<render_frame_png>(
        "render_frame_png",
        "render_frame_png(scenes, cameras, rules, durations, seconds, output, width=1280.0, height=720.0, scale=1.0)\n"
        "--\n\n"
        "Rasterize a single moment to a PNG.\n\n"
        "It uses the same scenes, timing and arithmetic as `render`, so one frame at `seconds`\n"
        "can be looked at without rendering the whole video."),
    method<ease>(
        "ease",
        "ease(t)\n"
        "--\n\n"
        "The easing the Engine applies between two moments.\n\n"
        "It is exposed so that authors can time their own layout with the very curve the engine\n"
        "uses, with no second copy of it: t is clamped to [0, 1] and eased in and out."),
    method<measure>(
        "measure",
        "measure(text, size)\n"
        "--\n\n"
        "How wide and tall a string will be when drawn \xe2\x80\x94 see `morvanta-render`.\n\n"
        "Returns (width, height) in pixels for `text` set at `size`, with the fonts the engine\n"
        "draws it in."),
    method<measure_formula>(
        "measure_formula",
        "measure_formula(latex, size)\n"
        "--\n\n"
        "How wide and tall a typeset formula will be at `size`.\n\n"
        "Returns (width, height) of the LaTeX formula `latex` as the engine typesets it."),
    {nullptr, nullptr, 0, nullptr},
};

// For the package's own use. They sit on a namespace of their own, `_internal`, so that the
// module's namespace holds its five public functions and nothing else callable; each is bound
// to the module, whose state it reads.
PyMethodDef internal_methods[] = {
    method<measure_in>("_measure_in",
                       "_measure_in(text, size, font)\n"
                       "--\n\n"
                       "Like `measure`, for text drawn in the face `font` (\"sans\", \"serif-bold\", ...)."),
    method<render_range>(
        "_render_range",
        "_render_range(scenes, cameras, rules, durations, output, part, parts, width=1280.0, height=720.0, "
        "fps=30.0, scale=1.0)\n"
        "--\n\n"
        "Render part `part` (from 0) of `parts` contiguous runs of the frames `render` would write.\n\n"
        "Every part gets the encoder arguments and frame times of the whole render, so the parts'\n"
        "videos joined without re-encoding make the video `render` makes. Returns the number of\n"
        "frames written; a part without frames starts no encoder and writes nothing."),
    method<formula_parts>(
        "_formula_parts",
        "_formula_parts(latex, part)\n"
        "--\n\n"
        "Where the LaTeX `part`, typeset alone, shows inside the formula `latex`.\n\n"
        "A list with one (glyphs, (x0, y0, x1, y1)) per place, from left to right: the indices of\n"
        "its glyphs among the formula's (in reveal order) and their joint box, in the units of\n"
        "`measure_formula` at size 1 around the formula's centre."),
    method<load_media>(
        "_load_media",
        "_load_media(kind, path)\n"
        "--\n\n"
        "Load the file at `path` as an \"image\", an \"svg\" or a \"faithful svg\" drawing into the\n"
        "cache the render reads, raising ValueError with the render's message when it fails."),
    method<check_latex>(
        "_check_latex",
        "_check_latex(latex)\n"
        "--\n\n"
        "Convert the LaTeX `latex` to Typst markup as the render will, without typesetting it,\n"
        "raising ValueError with the render's message when it cannot be read."),
    method<expect_formula>(
        "_expect_formula",
        "_expect_formula(latex)\n"
        "--\n\n"
        "Remember the formula `latex` as one the render will draw: the next typst run a formula\n"
        "measured or searched for a part needs before the render typesets it too. LaTeX that\n"
        "cannot be read is left for the render to report."),
    method<forget_media>(
        "_forget_media",
        "_forget_media(path)\n"
        "--\n\n"
        "Forget the loaded drawing or image of `path`, so that its next use reads the file again."),
};

// Builds a module named "<module name>._internal", binds each private function to the main module,
// and stores it there. Returns false with a Python error pending when any step fails.
bool add_internal(PyObject* module) {
  PyObject* module_name = PyModule_GetNameObject(module);
  if (module_name == nullptr) return false;
  // `%U` formats a str object, so for "_morvanta" this gives "_morvanta._internal".
  PyObject* name = PyUnicode_FromFormat("%U._internal", module_name);
  PyObject* internal = name == nullptr ? nullptr : PyModule_NewObject(name);
  Py_XDECREF(name);
  bool ok = internal != nullptr;
  for (PyMethodDef& def : internal_methods) {
    // After the first failure the remaining entries are skipped and the pending error is kept.
    if (!ok) break;
    // Self is the main module, so each call reads that module's state; `module_name` becomes the
    // function's `__module__`.
    PyObject* function = PyCFunction_NewEx(&def, module, module_name);
    // `PyModule_AddObjectRef` does not take `function`'s reference, so it is released below
    // whether or not the add succeeded.
    ok = function != nullptr && PyModule_AddObjectRef(internal, def.ml_name, function) == 0;
    Py_XDECREF(function);
  }
  // The sub-namespace is attached only when every function went in. The main module holds its own
  // reference, so the local one is dropped next.
  ok = ok && PyModule_AddObjectRef(module, "_internal", internal) == 0;
  Py_XDECREF(internal);
  Py_DECREF(module_name);
  return ok;
}

// The interpreter that first imported the module; -1 until then. The engine's process-wide
// caches and worker pool are not split per interpreter, so a second one is refused.
std::atomic<std::int64_t> owner_interpreter{-1};

// Runs once for each module object under multi-phase initialization.
int exec_module(PyObject* module) {
  // `PyInterpreterState_GetID` returns -1 with an exception set on failure.
  const std::int64_t id = PyInterpreterState_GetID(PyInterpreterState_Get());
  if (id < 0) return -1;
  std::int64_t expected = -1;
  // The first import stores its id. On a later exec `expected` holds the owner, so the same
  // interpreter passes again, while another one (owner 0, caller 3) gets ImportError.
  if (!owner_interpreter.compare_exchange_strong(expected, id) && expected != id) {
    PyErr_SetString(PyExc_ImportError,
                    "subinterpreters are not supported \xe2\x80\x94 _morvanta serves only the first interpreter "
                    "that imports it");
    return -1;
  }
  // `init_state` runs first; if it fails, `add_internal` is skipped by short-circuit and -1
  // reports the pending error.
  return init_state(module) && add_internal(module) ? 0 : -1;
}

// Only an exec slot is given, so CPython creates the module object itself and then runs
// `exec_module` on it.
PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
    {0, nullptr},
};

// Frees the state when the module object is deallocated, using the same routine the GC uses for
// clearing.
void free_module(void* module) { clear_state(static_cast<PyObject*>(module)); }

// A size of `sizeof(State)` makes CPython allocate zeroed per-module state. The traverse and clear
// hooks let the cycle collector see the references it holds.
PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    "_morvanta",
    "",
    sizeof(State),
    methods,
    slots,
    traverse_state,
    clear_state,
    free_module,
};

}  // namespace

}  // namespace morvanta::module

// The symbol name must be "PyInit_" plus the module name. It returns the definition, not a module,
// which selects multi-phase initialization.
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__morvanta() {
  return PyModuleDef_Init(&morvanta::module::definition);
}
