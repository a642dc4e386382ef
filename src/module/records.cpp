/*
 * Converts the Python objects that make up an explanation into engine records. `read_explanation`
 * walks arguments 0 to 3: scenes as lists of shape mappings, cameras as None or a focus mapping,
 * rules as (pattern, path, params) tuples, and durations. Each shape reads its required fields
 * through the interned keys in the module state, in the order of the field tables. Extension keys
 * are read only from exact dicts. A failed conversion is re-raised as a TypeError that names the
 * record and field, with the original error chained as its cause.
 */
#include "module/records.hpp"

#include <string>
#include <utility>

#include "core/quoted.hpp"
#include "module/convert.hpp"

namespace morvanta::module {

namespace {

// Replaces the pending error with TypeError(message) caused by it.
void raise_caused_by_pending(const std::string& message) {
  // Needs an error pending: after normalizing, `cause` is the exception instance and is used below
  // without a null check.
  PyObject *type, *cause, *traceback;
  PyErr_Fetch(&type, &cause, &traceback);
  PyErr_NormalizeException(&type, &cause, &traceback);
  // The traceback is attached so that the chained cause still shows where the conversion failed.
  if (traceback != nullptr) PyException_SetTraceback(cause, traceback);
  Py_XDECREF(type), Py_XDECREF(traceback);
  PyObject* error = nullptr;
  if (PyObject* text = PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size()))) {
    // The TypeError is built as an instance so that its cause can be set before it is raised.
    error = PyObject_CallFunctionObjArgs(PyExc_TypeError, text, nullptr);
    Py_DECREF(text);
  }
  if (error == nullptr) {  // out of memory: that error stays pending
    Py_DECREF(cause);
    return;
  }
  PyException_SetCause(error, cause);  // steals `cause`
  // Raising with the instance keeps the cause that was attached above.
  PyErr_SetObject(PyExc_TypeError, error);
  Py_DECREF(error);
}

// Replaces the pending conversion error with TypeError "failed to extract field R.f" caused by it.
void raise_field_error(const char* record, const char* field) {
  // For record "PyShape" and field "x" the message is "failed to extract field PyShape.x".
  raise_caused_by_pending(std::string("failed to extract field ") + record + "." + field);
}

// Fields are looked up in table order; a failed lookup ends the read unchanged (KeyError for a
// missing key), a failed conversion becomes the field error.
template <class Record, std::size_t N>
bool read_record(PyObject* mapping, const std::array<Field<Record>, N>& fields, const std::array<PyObject*, N>& keys,
                 const char* record_name, Record& out) {
  // `keys[i]` must be the key for `fields[i]`, so the state's key arrays must follow the same
  // order as the tables in fields.hpp.
  for (std::size_t i = 0; i < N; ++i) {
    // This accepts any mapping and returns a new reference; a missing key leaves KeyError pending,
    // which is passed on as it is.
    PyObject* value = PyObject_GetItem(mapping, keys[i]);
    if (value == nullptr) return false;
    // `std::visit` picks the `read` overload for the member's type, such as float for "x" or
    // `std::vector<float>` for "points".
    const bool ok = std::visit([&](auto member) { return read(value, out.*member); }, fields[i].member);
    Py_DECREF(value);
    if (!ok) {
      raise_field_error(record_name, fields[i].name);
      return false;
    }
  }
  return true;
}

// Accepts a dict or a dict subclass of str keys and numeric values. Names already in `out` are
// overwritten, and a failure leaves the entries read so far in place.
bool read_params(PyObject* value, std::unordered_map<std::string, float>& out) {
  if (!PyDict_Check(value)) return raise_cannot_convert(value, "dict");
  Py_ssize_t position = 0;
  PyObject *key, *number;
  // `PyDict_Next` yields borrowed references, which is why both are held while converting.
  while (PyDict_Next(value, &position, &key, &number)) {
    // A number's __float__ may change the dict: hold both while converting.
    Py_INCREF(key), Py_INCREF(number);
    std::string name;
    float parameter = 0;
    const bool ok = read(key, name) && read(number, parameter);
    Py_DECREF(key), Py_DECREF(number);
    if (!ok) return false;
    out.insert_or_assign(std::move(name), parameter);
  }
  return true;
}

// Reads a sequence (not a str) of exactly two values with first(v0) and second(v1).
template <class First, class Second>
bool read_pair(PyObject* value, First&& first, Second&& second) {
  // If the value is not a sequence, `list_length` fails with the error already set.
  const auto length = list_length(value);
  if (!length) return false;
  if (*length != 2) {
    PyErr_Format(PyExc_TypeError, "expected 2 values, got %zd", *length);
    return false;
  }
  // The second item is fetched only after the first succeeded. `first` runs before `second`, and
  // `second` is skipped when `first` fails.
  PyObject* items[2] = {PySequence_GetItem(value, 0), nullptr};
  if (items[0] != nullptr) items[1] = PySequence_GetItem(value, 1);
  const bool ok = items[1] != nullptr && first(items[0]) && second(items[1]);
  Py_XDECREF(items[0]), Py_XDECREF(items[1]);
  return ok;
}

// One optional key of an exact dict: absent and None leave `out` empty. The lookup calls no
// method of the record, so records of other types are read exactly as before.
template <class T, class Read>
bool read_optional(PyObject* dict, PyObject* key, const char* name, const core::Shape& shape, const char* advice,
                   std::optional<T>& out, Read&& read_value) {
  // The result is a borrowed reference: nullptr with no error means the key is absent, and nullptr
  // with an error means the lookup itself raised.
  PyObject* value = PyDict_GetItemWithError(dict, key);
  if (value == nullptr) return PyErr_Occurred() == nullptr;
  if (value == Py_None) return true;
  Py_INCREF(value);  // a number's __float__ may change the dict
  // `emplace` value-initializes the field before the reader fills it in.
  const bool ok = read_value(value, out.emplace());
  Py_DECREF(value);
  if (ok) return true;
  // A failed read leaves the optional empty rather than half filled. The message then names the
  // key, the item and the advice text, with the conversion error as its cause.
  out.reset();
  raise_caused_by_pending(std::string("bad ") + name + " on item " + core::quoted(shape.item) + " — give " + advice);
  return false;
}

bool read_glyph_index(PyObject* value, std::uint32_t& out) {
  std::int32_t index = 0;
  if (!read(value, index)) return false;
  // The index is read as int32 and then checked, so -1 raises OverflowError "glyph index -1 is
  // negative".
  if (index < 0) {
    PyErr_Format(PyExc_OverflowError, "glyph index %d is negative", index);
    return false;
  }
  out = static_cast<std::uint32_t>(index);
  return true;
}

// Reads (item, [(earlier, later), ...]) into `from` and a list of glyph index pairs.
bool read_morph(PyObject* value, core::Morph& morph) {
  const auto read_pairs = [](PyObject* v, std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    return read_list(v, pairs, [](PyObject* pair, std::pair<std::uint32_t, std::uint32_t>& out) {
      return read_pair(
          pair, [&](PyObject* i) { return read_glyph_index(i, out.first); },
          [&](PyObject* j) { return read_glyph_index(j, out.second); });
    });
  };
  return read_pair(
      value, [&](PyObject* v) { return read(v, morph.from); }, [&](PyObject* v) { return read_pairs(v, morph.pairs); });
}

// A flag key: absent and None leave it false; only True and False are read.
bool read_flag(PyObject* dict, PyObject* key, const char* name, const core::Shape& shape, bool& out) {
  PyObject* value = PyDict_GetItemWithError(dict, key);
  if (value == nullptr) return PyErr_Occurred() == nullptr;
  if (value == Py_None) return true;
  // Only the bool type passes, so 1 or 0 are rejected.
  if (!PyBool_Check(value)) {
    // This sets the conversion error first, so `raise_caused_by_pending` has an error to chain.
    raise_cannot_convert(value, "bool");
    raise_caused_by_pending(std::string("bad ") + name + " on item " + core::quoted(shape.item) +
                            " — give True or False");
    return false;
  }
  out = value == Py_True;
  return true;
}

// Mappings other than exact dicts, even dict subclasses, skip every extension key and keep their
// defaults.
bool read_extension(const State& state, PyObject* mapping, core::Shape& out) {
  if (!PyDict_CheckExact(mapping)) return true;
  const auto read_span = [](PyObject* value, core::Span& span) {
    return read_pair(
        value, [&](PyObject* v) { return read(v, span.start); }, [&](PyObject* v) { return read(v, span.end); });
  };
  const auto read_motion = [](PyObject* value, core::Motion& motion) {
    return read_pair(
        value, [&](PyObject* v) { return read(v, motion.path); },
        [&](PyObject* v) { return read_params(v, motion.params); });
  };
  const auto read_value = [](PyObject* value, auto& field) { return read(value, field); };
  // Keys are read in this order, and the first failure stops the rest through `&&`; each advice
  // string is shown in that key's error message.
  return read_optional(mapping, state.span_key, "span", out, "(start, end), two numbers from 0 to 1", out.span,
                       read_span) &&
         read_optional(mapping, state.motion_key, "motion", out, "(path, {parameter: number})", out.motion,
                       read_motion) &&
         read_optional(mapping, state.end_motion_key, "end_motion", out, "(path, {parameter: number})",
                       out.end_motion, read_motion) &&
         read_optional(mapping, state.trace_key, "trace", out, "a number from 0 to 1", out.trace, read_value) &&
         read_optional(mapping, state.along_key, "along", out, "a flat list of numbers x0, y0, x1, y1, …", out.along,
                       read_value) &&
         read_optional(mapping, state.morph_key, "morph", out, "(item, [(earlier glyph, later glyph), ...])",
                       out.morph, read_morph) &&
         read_flag(mapping, state.own_colors_key, "own_colors", out, out.own_colors) &&
         read_optional(mapping, state.font_key, "font", out, "a font name such as \"sans\"", out.font,
                       read_value) &&
         read_flag(mapping, state.faithful_key, "faithful", out, out.faithful);
}

}  // namespace

// The required fields come first, so a missing one raises before any extension key is looked at.
// On failure `out` may be partly filled.
bool read_shape(const State& state, PyObject* mapping, core::Shape& out) {
  return read_record(mapping, shape_fields, state.shape_keys, "PyShape", out) && read_extension(state, mapping, out);
}

// A focus has only the four table fields and no extension keys.
bool read_focus(const State& state, PyObject* mapping, core::Focus& out) {
  return read_record(mapping, focus_fields, state.focus_keys, "PyFocus", out);
}

bool read_rule(PyObject* value, core::MotionRule& out) {
  // `PyTuple_Check` also accepts tuple subclasses; the length must be exactly 3.
  if (!PyTuple_Check(value)) return raise_cannot_convert(value, "tuple");
  const Py_ssize_t length = PyTuple_Size(value);
  if (length != 3) {
    PyErr_Format(PyExc_TypeError, "expected tuple of length 3, but got tuple of length %zd", length);
    return false;
  }
  // `PyTuple_GetItem` returns borrowed items, read in order as pattern, path and parameter dict.
  return read(PyTuple_GetItem(value, 0), out.pattern) && read(PyTuple_GetItem(value, 1), out.path) &&
         read_params(PyTuple_GetItem(value, 2), out.params);
}

bool read_explanation(const State& state, const Arguments& args, ExplanationInput& out) {
  const auto read_scene = [&](PyObject* scene, core::SceneShapes& shapes) {
    return read_list(scene, shapes, [&](PyObject* shape, core::Shape& s) { return read_shape(state, shape, s); });
  };
  const auto read_scenes = [&](PyObject* scenes, std::vector<core::SceneShapes>& list) {
    return read_list(scenes, list, read_scene);
  };
  const auto read_camera = [&](PyObject* camera, std::optional<core::Focus>& focus) {
    // None leaves the scene's camera empty; any other value must be a focus mapping.
    if (camera == Py_None) return true;
    return read_focus(state, camera, focus.emplace());
  };
  const auto read_cameras = [&](PyObject* cameras, std::vector<std::optional<core::Focus>>& list) {
    return read_list(cameras, list, read_camera);
  };
  const auto read_rules = [](PyObject* rules, std::vector<core::MotionRule>& list) {
    return read_list(rules, list, read_rule);
  };
  // Arguments are read in order 0 to 3 and reading stops at the first failure; durations go
  // through plain conversion.
  return args.get(0, read_scenes, out.scenes) && args.get(1, read_cameras, out.cameras) &&
         args.get(2, read_rules, out.rules) && args.convert(3, out.durations);
}

}  // namespace morvanta::module
