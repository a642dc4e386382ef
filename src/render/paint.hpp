#pragma once
// Colour handling shared by every drawing step.
#include <cairo.h>

#include <cmath>

#include "core/value.hpp"

namespace morvanta::render {

// The colour itself when every channel is finite and within [0, 1]; opaque black otherwise.
inline core::Color usable(core::Color c) {
  auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; };
  if (ok(c.r) && ok(c.g) && ok(c.b) && ok(c.a)) return c;
  return {0, 0, 0, 1};
}

// Whether painting with c changes any pixel: only a paint of alpha exactly 0 does not.
inline bool visible(core::Color c) { return usable(c).a > 0.0f; }

// Whether a stroke of this colour and width is drawn at all.
inline bool strokes(core::Color stroke, float width) { return width > 0 && std::isfinite(width) && visible(stroke); }

inline void set_source(cairo_t* cr, core::Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace morvanta::render
