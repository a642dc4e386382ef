/*
 * Python entry points for rendering, measuring and formula lookup, each reached through a template
 * wrapper in module.cpp with the module as first argument. The three render calls read the
 * explanation from arguments 0 to 3 with the module's state, convert the rest in parameter order,
 * and hand the engine `python_raised` to poll between frames. Their outcome goes through `finish`,
 * which turns an interruption into KeyboardInterrupt and any other failure into a raised message.
 * The measuring and formula calls return plain tuples or a list, or raise through `raise_failure`
 * when the engine reports an error.
 */
#include "module/functions.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "module/binding.hpp"
#include "module/boundary.hpp"
#include "module/convert.hpp"
#include "module/records.hpp"
#include "core/face.hpp"
#include "core/quoted.hpp"
#include "export/export.hpp"
#include "glyph/measure.hpp"
#include "reconcile/ease.hpp"
#include "reconcile/formula.hpp"

// Each function binds, converts its arguments left to right, then makes one engine call.

namespace morvanta::module {

namespace {

// Runs the Python handlers of pending signals (Ctrl-C raises KeyboardInterrupt there); true
// once one has raised. The drawing calls ask between frames, so a render stops within a frame
// of Ctrl-C even when the signal reached only this process and not the encoder.
bool python_raised() { return PyErr_Occurred() != nullptr || PyErr_CheckSignals() != 0; }

// None on success, the failure raised otherwise; an exception a signal handler raised wins.
PyObject* finish(PyObject* module, const std::expected<void, exporting::Failure>& done) {
  if (done) Py_RETURN_NONE;
  // `python_raised` also runs pending handlers, so a Ctrl-C that lands after the last
  // between-frame poll still becomes the raised exception instead of the engine's message.
  if (done.error().interrupted || python_raised()) {
    // The engine may report an interruption with no Python error pending; KeyboardInterrupt is set
    // so that nullptr is never returned without an exception.
    if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
    return nullptr;
  }
  // Any other failure passes its message and its `internal` flag on to `raise_failure`.
  return raise_failure(module, done.error().message, done.error().internal);
}

// Shared by the three measuring calls; on allocation failure Py_BuildValue returns nullptr with
// the error set, and that is passed straight back.
PyObject* size_tuple(float width, float height) {
  return Py_BuildValue("(dd)", static_cast<double>(width), static_cast<double>(height));
}

}  // namespace

PyObject* render(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"scenes", "cameras", "rules",  "durations", "output",
                                           "width",  "height",  "fps",    "scale"};
  // The 5 is the count of leading parameters that the text signature gives no default: scenes
  // through output.
  static constexpr Signature signature{"render", params, 5};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  if (!bound) return nullptr;
  ExplanationInput input;
  std::string output;
  // These starting values are the defaults written in the text signature in module.cpp, so the two
  // must be changed together.
  float width = 1280.0f, height = 720.0f, fps = 30.0f, scale = 1.0f;
  // `read_explanation` takes arguments 0 to 3; `convert` starts at index 4 and fills its targets
  // in the order of `params`, so the two lists must stay aligned.
  if (!read_explanation(state_of(module), *bound, input) ||
      !bound->convert(4, output, width, height, fps, scale)) {
    return nullptr;
  }
  // The inputs are moved because nothing here reads them again; `python_raised` is the poll the
  // engine calls between frames.
  return finish(module, exporting::render_video(std::move(input.scenes), std::move(input.cameras),
                                                std::move(input.rules), std::move(input.durations), output,
                                                width, height, fps, scale, python_raised));
}

PyObject* render_range(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"scenes", "cameras", "rules", "durations", "output", "part",
                                           "parts",  "width",   "height", "fps",       "scale"};
  // Seven parameters, scenes through parts, have no default.
  static constexpr Signature signature{"_render_range", params, 7};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  if (!bound) return nullptr;
  ExplanationInput input;
  std::string output;
  std::int32_t part = 0, parts = 1;
  float width = 1280.0f, height = 720.0f, fps = 30.0f, scale = 1.0f;
  if (!read_explanation(state_of(module), *bound, input) ||
      !bound->convert(4, output, part, parts, width, height, fps, scale)) {
    return nullptr;
  }
  // On success this holds the number of frames written, which is zero for a part that has no
  // frames.
  const auto written = exporting::render_video_part(std::move(input.scenes), std::move(input.cameras),
                                                    std::move(input.rules), std::move(input.durations), output,
                                                    part, parts, width, height, fps, scale, python_raised);
  // The error is re-wrapped as a void result so that interruptions go through the same handling as
  // in `render`.
  if (!written) return finish(module, std::unexpected(written.error()));
  return PyLong_FromSize_t(*written);
}

PyObject* render_frame_png(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"scenes", "cameras", "rules", "durations", "seconds",
                                           "output", "width",   "height", "scale"};
  // Here `seconds` sits at index 4, ahead of `output`, so the `convert` below takes them in that
  // order.
  static constexpr Signature signature{"render_frame_png", params, 6};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  if (!bound) return nullptr;
  ExplanationInput input;
  float seconds = 0;
  std::string output;
  float width = 1280.0f, height = 720.0f, scale = 1.0f;
  if (!read_explanation(state_of(module), *bound, input) ||
      !bound->convert(4, seconds, output, width, height, scale)) {
    return nullptr;
  }
  return finish(module, exporting::render_png(std::move(input.scenes), std::move(input.cameras),
                                              std::move(input.rules), std::move(input.durations), seconds,
                                              output, width, height, scale, python_raised));
}

PyObject* ease(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"t"};
  static constexpr Signature signature{"ease", params, 1};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  float t = 0;
  // `convert` runs only once binding has succeeded; in both failure cases a Python error is
  // already set.
  if (!bound || !bound->convert(0, t)) return nullptr;
  return PyFloat_FromDouble(reconcile::ease(t));
}

PyObject* measure(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"text", "size"};
  static constexpr Signature signature{"measure", params, 2};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  std::string_view text;
  float size = 0;
  if (!bound || !bound->convert(0, text, size)) return nullptr;
  const glyph::TextSize measured = glyph::measure_text(text, size);
  return size_tuple(measured.width, measured.height);
}

PyObject* measure_in(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"text", "size", "font"};
  static constexpr Signature signature{"_measure_in", params, 3};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  std::string_view text, font;
  float size = 0;
  if (!bound || !bound->convert(0, text, size, font)) return nullptr;
  const auto face = core::face_named(font);
  // The face name is quoted inside the message, and the failure is raised with the internal flag
  // false.
  if (!face) return raise_failure(module, "unknown font " + core::quoted(font) + " — use mono, sans or serif, each also with -bold", false);
  const glyph::TextSize measured = glyph::measure_text(text, size, *face);
  return size_tuple(measured.width, measured.height);
}

PyObject* measure_formula(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"latex", "size"};
  static constexpr Signature signature{"measure_formula", params, 2};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  std::string latex;
  float size = 0;
  if (!bound || !bound->convert(0, latex, size)) return nullptr;
  const auto measured = reconcile::formula_size(latex, size);
  // The formula engine's own message is raised, again with the internal flag false.
  if (!measured) return raise_failure(module, measured.error(), false);
  return size_tuple(measured->x, measured->y);
}

PyObject* formula_parts(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static constexpr const char* params[] = {"latex", "part"};
  static constexpr Signature signature{"_formula_parts", params, 2};
  const auto bound = Arguments::bind(signature, args, nargs, kwnames);
  std::string latex, part;
  if (!bound || !bound->convert(0, latex, part)) return nullptr;
  const auto places = reconcile::formula_parts(latex, part);
  if (!places) return raise_failure(module, places.error(), false);
  // If this allocation fails, `out` is nullptr, the loop stops at its first check, and the pending
  // error is returned.
  PyObject* out = PyList_New(0);
  for (const reconcile::FormulaPart& place : *places) {
    if (out == nullptr) break;
    // The tuple has exactly one slot per glyph index; `PyTuple_SetItem` takes over each index's
    // reference.
    PyObject* glyphs = PyTuple_New(static_cast<Py_ssize_t>(place.glyphs.size()));
    for (std::size_t k = 0; glyphs != nullptr && k < place.glyphs.size(); ++k) {
      PyObject* index = PyLong_FromSize_t(place.glyphs[k]);
      // Dropping a partly filled tuple is allowed because unset slots are null; `glyphs` becoming
      // nullptr ends the inner loop.
      if (index == nullptr) Py_CLEAR(glyphs);
      else PyTuple_SetItem(glyphs, static_cast<Py_ssize_t>(k), index);
    }
    const core::Box& b = place.box;
    // "N" hands the tuple's reference to the entry. The box becomes four doubles, so a place with
    // glyphs 2 and 3 gives ((2, 3), (x0, y0, x1, y1)).
    PyObject* entry = glyphs == nullptr ? nullptr
                                        : Py_BuildValue("(N(dddd))", glyphs, static_cast<double>(b.min_x),
                                                        static_cast<double>(b.min_y), static_cast<double>(b.max_x),
                                                        static_cast<double>(b.max_y));
    // `PyList_Append` does not take the entry's reference, so it is released below in every case;
    // after a failure `out` is null and the next pass stops.
    if (entry == nullptr || PyList_Append(out, entry) != 0) Py_CLEAR(out);
    Py_XDECREF(entry);
  }
  // This is the list of places, or nullptr with the error pending once any step has failed.
  return out;
}

}  // namespace morvanta::module
