/*
 * Turns a HarfBuzz glyph outline into path segments. draw_outline hands the collector to
 * hb_font_get_glyph_shape through a per-thread callback table. Each callback maps its points with
 * map() and appends a segment that starts at `last`, the pen position the previous call left. With
 * origin (10,50) and scale 0.02, point (500,700) maps to (20,36).
 */
#include "glyph/outline.hpp"

namespace morvanta::glyph {

void OutlineCollector::move_to(float x, float y) {
  // A move starts a new contour and moves the pen, so the next segment starts here.
  last = map(x, y);
  segments.emplace_back(core::Move{last});
}

void OutlineCollector::line_to(float x, float y) {
  const core::Vec2 to = map(x, y);
  segments.emplace_back(core::Line{last, to});
  last = to;
}

void OutlineCollector::quad_to(float x1, float y1, float x, float y) {
  const core::Vec2 to = map(x, y);
  // Control points go through the same mapping as end points.
  segments.emplace_back(core::Quad{last, map(x1, y1), to});
  last = to;
}

void OutlineCollector::cubic_to(float x1, float y1, float x2, float y2, float x, float y) {
  const core::Vec2 to = map(x, y);
  segments.emplace_back(core::Cubic{last, map(x1, y1), map(x2, y2), to});
  last = to;
}

// Close leaves `last` unchanged; HarfBuzz's next call is a move_to.
void OutlineCollector::close() { segments.emplace_back(core::Close{}); }

namespace {

// `data` is the collector address passed to hb_font_get_glyph_shape.
OutlineCollector& sink(void* data) { return *static_cast<OutlineCollector*>(data); }

void on_move(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) { sink(data).move_to(x, y); }
void on_line(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) { sink(data).line_to(x, y); }
void on_quad(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x, float y, void*) {
  sink(data).quad_to(x1, y1, x, y);
}
void on_cubic(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2, float x,
              float y, void*) {
  sink(data).cubic_to(x1, y1, x2, y2, x, y);
}
void on_close(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) { sink(data).close(); }

// One callback table per thread, so no HarfBuzz object is shared between threads.
struct DrawFuncs {
  // The table is created in the member initializer, before the constructor body installs the
  // callbacks.
  hb_draw_funcs_t* funcs = hb_draw_funcs_create();
  DrawFuncs() {
    hb_draw_funcs_set_move_to_func(funcs, on_move, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(funcs, on_line, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(funcs, on_quad, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(funcs, on_cubic, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(funcs, on_close, nullptr, nullptr);
    // Made immutable once set up, so it can be used for drawing with no further change.
    hb_draw_funcs_make_immutable(funcs);
  }
  ~DrawFuncs() { hb_draw_funcs_destroy(funcs); }
  DrawFuncs(const DrawFuncs&) = delete;
  DrawFuncs& operator=(const DrawFuncs&) = delete;
};

}  // namespace

void draw_outline(hb_font_t* font, hb_codepoint_t gid, OutlineCollector& collector) {
  // Built on each thread's first call and destroyed when that thread ends.
  thread_local const DrawFuncs draw;
  hb_font_get_glyph_shape(font, gid, draw.funcs, &collector);
}

}  // namespace morvanta::glyph
