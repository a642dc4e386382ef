#include "render/pen_stroke.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "render/coverage.hpp"
#include "render/draw.hpp"
#include "render/paint.hpp"

namespace morvanta::render {
namespace {

// Device coordinates past this are not compared in cairo's fixed point.
constexpr double far = 1e6;

bool lines_only(const core::Path& path) {
  return !path.closed && std::all_of(path.segments.begin(), path.segments.end(), [](const core::Segment& s) {
    return std::holds_alternative<core::Line>(s) || std::holds_alternative<core::Move>(s);
  });
}

struct Fixed {
  long long x, y;
};

// A point as cairo holds it: device pixels in 24.8 fixed point, rounded to nearest.
std::optional<Fixed> fixed(const cairo_matrix_t& m, core::Vec2 p) {
  double x = p.x, y = p.y;
  cairo_matrix_transform_point(&m, &x, &y);
  if (!(std::fabs(x) < far && std::fabs(y) < far)) return std::nullopt;
  return Fixed{std::llrint(x * 256), std::llrint(y * 256)};
}

// Whether cairo may fold line b into line a before it, so that a's edges hang on b: b goes on
// in a's direction, or one of them has no length.
bool folds(const cairo_matrix_t& m, const core::Segment& first, const core::Segment& second) {
  const auto* a = std::get_if<core::Line>(&first);
  const auto* b = std::get_if<core::Line>(&second);
  if (!a || !b) return false;
  const auto p = fixed(m, a->from), q = fixed(m, a->to), r = fixed(m, b->to);
  if (!p || !q || !r) return true;
  const long long dx1 = q->x - p->x, dy1 = q->y - p->y, dx2 = r->x - q->x, dy2 = r->y - q->y;
  return (dx1 == 0 && dy1 == 0) || (dx2 == 0 && dy2 == 0) || dx1 * dy2 == dx2 * dy1;
}

// The first segment whose stroke may differ between a and b. The last segment they share
// ends in a join with what follows it, which moves the end of its edges; cairo folds lines
// going on in the same direction into one, whose edges then hang on all of them.
std::size_t first_changed(const cairo_matrix_t& m, const core::Path& a, const core::Path& b) {
  const std::size_t n = std::min(a.segments.size(), b.segments.size());
  std::size_t k = 0;
  while (k < n && a.segments[k] == b.segments[k]) ++k;
  std::size_t s = k > 0 ? k - 1 : 0;
  while (s > 0 && folds(m, a.segments[s - 1], a.segments[s])) --s;
  return s;
}

// The lines of both paths from segment `from` on: what is stroked differently.
core::Path changed_lines(const core::Path& a, const core::Path& b, std::size_t from) {
  core::Path changed;
  for (const core::Path* path : {&a, &b}) {
    for (std::size_t i = from; i < path->segments.size(); ++i)
      if (std::holds_alternative<core::Line>(path->segments[i])) changed.segments.push_back(path->segments[i]);
  }
  return changed;
}

// Where the pen stands after a segment of a path of lines and moves.
core::Vec2 end_of(const core::Segment& segment) {
  if (const auto* move = std::get_if<core::Move>(&segment)) return move->to;
  const auto* line = std::get_if<core::Line>(&segment);
  return line ? line->to : core::Vec2{};
}

// The segments of path (lines and moves) whose strokes may reach device rows [top, bottom),
// with the lines they join on either side and those cairo folds into these: the stroke of that
// much covers those rows as the whole path's does, and the rest of a long curve is not stroked.
core::Path reaching(const cairo_matrix_t& m, const core::Path& path, float width, int top, int bottom) {
  const std::vector<core::Segment>& segments = path.segments;
  const std::size_t n = segments.size();
  // A miter reaches twice the width from its corner, anti-aliasing a pixel further.
  const double grow = 2.0 * width * (std::fabs(m.yx) + std::fabs(m.yy)) + 2;
  const auto reaches = [&](std::size_t i) {
    const auto* line = std::get_if<core::Line>(&segments[i]);
    if (!line) return false;
    const core::Vec2 a = i == 0 ? line->from : end_of(segments[i - 1]), b = line->to;
    const double ya = m.yx * a.x + m.yy * a.y + m.y0, yb = m.yx * b.x + m.yy * b.y + m.y0;
    if (!(std::fabs(ya) < far && std::fabs(yb) < far)) return true;
    return std::min(ya, yb) - grow < bottom && std::max(ya, yb) + grow > top;
  };
  core::Path out;
  std::size_t emitted = 0;  // segments before this are in out, or passed over
  for (std::size_t i = 0; i < n; ++i) {
    if (!reaches(i)) continue;
    std::size_t first = i, last = i;
    while (last + 1 < n && reaches(last + 1)) ++last;
    if (first > 0 && std::holds_alternative<core::Line>(segments[first - 1])) --first;
    while (first > 0 && folds(m, segments[first - 1], segments[first])) --first;
    if (last + 1 < n && std::holds_alternative<core::Line>(segments[last + 1])) ++last;
    while (last + 1 < n && folds(m, segments[last], segments[last + 1])) ++last;
    if (first > emitted) {
      out.segments.push_back(core::Move{end_of(segments[first - 1])});
    } else {
      first = emitted;  // goes on from the run before
    }
    out.segments.insert(out.segments.end(), segments.begin() + static_cast<std::ptrdiff_t>(first),
                        segments.begin() + static_cast<std::ptrdiff_t>(last + 1));
    emitted = last + 1;
    i = last;
  }
  return out;
}

void clear_rows(std::vector<std::uint8_t>& coverage, int stride, int top, int bottom) {
  if (bottom > top)
    std::fill(coverage.begin() + static_cast<std::ptrdiff_t>(top) * stride,
              coverage.begin() + static_cast<std::ptrdiff_t>(bottom) * stride, 0);
}

}  // namespace

bool PenStroke::draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage) {
  cairo_surface_t* frame = cairo_get_target(cr);
  // Absurd widths are cut down by the size of the clip, which differs when only rows are stroked.
  if (path.segments.size() < 16 || !(width < 1024) || !strokes(colour, width) || !drawable(path) ||
      !lines_only(path) || cairo_surface_get_type(frame) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32)
    return false;
  used_ = true;
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const std::vector<float> style{static_cast<float>(w), static_cast<float>(h), static_cast<float>(m.xx),
                                 static_cast<float>(m.yx), static_cast<float>(m.xy), static_cast<float>(m.yy),
                                 static_cast<float>(m.x0), static_cast<float>(m.y0), width};
  const std::size_t from = style == style_ ? first_changed(m, path_, path) : 0;
  const std::optional<PixelBox> reach = stroke_reach(cr, path, width);
  if (from == 0 || !reach || stride <= 0) {
    // Nothing in common: remembered, and drawn from coverage if the next stroke goes on from it.
    if (drawn_) clear_rows(coverage_, stride, top_, bottom_);
    drawn_ = false;
    style_ = style;
    path_ = path;
    return false;
  }
  const std::optional<PixelBox> band = stroke_reach(cr, changed_lines(path_, path, from), width);
  const int band_top = band ? band->y : 0, band_bottom = band ? band->y + band->height : 0;
  coverage_.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
  bool ok = true;
  if (!drawn_ || (band_bottom - band_top) * 8 > most_changed_rows_in_8 * reach->height) {
    if (drawn_) clear_rows(coverage_, stride, top_, bottom_);
    ok = stroke_coverage(cr, path, width, coverage_.data(), stride, 0, h);
    tiles_.reset(w, h);
    tiles_.scan(coverage_.data(), stride, {0, 0, w, h}, reach->y, reach->y + reach->height);
    top_ = reach->y, bottom_ = reach->y + reach->height;
    left_ = reach->x, right_ = reach->x + reach->width;
  } else if (band_bottom > band_top) {
    clear_rows(coverage_, stride, band_top, band_bottom);
    ok = stroke_coverage(cr, reaching(m, path, width, band_top, band_bottom), width, coverage_.data(), stride,
                         band_top, band_bottom);
    tiles_.scan(coverage_.data(), stride, {0, 0, w, h}, band_top, band_bottom);
    top_ = std::min(top_, reach->y), bottom_ = std::max(bottom_, reach->y + reach->height);
    left_ = std::min(left_, reach->x), right_ = std::max(right_, reach->x + reach->width);
  }
  path_ = path;
  drawn_ = ok;
  if (!ok) {
    clear_rows(coverage_, stride, 0, h);
    return false;
  }
  // From a whole word on, as pixman reads masks.
  const PixelBox box{left_ / 4 * 4, top_, right_ - left_ / 4 * 4, bottom_ - top_};
  blend_coverage(cr, coverage_.data() + static_cast<std::ptrdiff_t>(box.y) * stride + box.x, stride, box,
                 usable(colour), tiles_, damage);
  return true;
}

void PenStroke::start_frame() {
  if (!std::exchange(used_, false)) {
    coverage_ = std::vector<std::uint8_t>();  // its memory too
    path_ = {};
    style_.clear();
    drawn_ = false;
  }
}

bool Pens::draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage) {
  PenStroke* free = nullptr;
  for (PenStroke& pen : pens_) {
    if (pen.used()) continue;
    if (pen.starts_like(path)) return pen.draw(cr, path, colour, width, damage);
    // A pen another stroke drew with in the frame before is left for it to come back to.
    if (!free && !pen.holds()) free = &pen;
  }
  return free && free->draw(cr, path, colour, width, damage);
}

void Pens::start_frame() {
  for (PenStroke& pen : pens_) pen.start_frame();
}

std::size_t Pens::bytes() const {
  std::size_t sum = 0;
  for (const PenStroke& pen : pens_) sum += pen.bytes();
  return sum;
}

}  // namespace morvanta::render
