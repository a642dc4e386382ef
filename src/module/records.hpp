#pragma once
// Readers of the input records: shapes, camera foci and motion rules, and the lists of them
// that `render` and `render_frame_png` take. Each returns false with a Python error set.
#include <optional>
#include <vector>

#include "core/records.hpp"
#include "module/binding.hpp"
#include "module/state.hpp"

namespace morvanta::module {

// The four leading arguments shared by `render` and `render_frame_png`.
struct ExplanationInput {
  std::vector<core::SceneShapes> scenes;
  std::vector<std::optional<core::Focus>> cameras;  // entry i belongs to scene i when present
  std::vector<core::MotionRule> rules;
  std::vector<float> durations;                     // seconds
};

[[nodiscard]] bool read_shape(const State& state, PyObject* mapping, core::Shape& out);
[[nodiscard]] bool read_focus(const State& state, PyObject* mapping, core::Focus& out);
[[nodiscard]] bool read_rule(PyObject* value, core::MotionRule& out);

// Converts parameters 0 to 3 (scenes, cameras, rules, durations) of a bound call, in order.
[[nodiscard]] bool read_explanation(const State& state, const Arguments& args, ExplanationInput& out);

}  // namespace morvanta::module
