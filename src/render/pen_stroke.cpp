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

// Room on every side of a pen's box for the stroke to grow into before the box is grown again.
int margin(int side) { return std::max(16, side / 2); }

}  // namespace

void PenStroke::clear_rows(int top, int bottom) {
  top = std::max(top, box_.y), bottom = std::min(bottom, box_.y + box_.height);
  if (bottom > top)
    std::fill(coverage_.begin() + static_cast<std::ptrdiff_t>(top - box_.y) * stride_,
              coverage_.begin() + static_cast<std::ptrdiff_t>(bottom - box_.y) * stride_, 0);
}

void PenStroke::forget() {
  coverage_ = std::vector<std::uint8_t>();  // its memory too
  box_ = {};
  stride_ = 0;
  drawn_ = false;
}

bool PenStroke::hold(PixelBox reach, int frame_width, int frame_height, std::size_t room) {
  // When not drawn, coverage_ is clear.
  const bool within = reach.x >= box_.x && reach.y >= box_.y &&
                      reach.x + reach.width <= box_.x + box_.width && reach.y + reach.height <= box_.y + box_.height;
  if (within) return true;
  // Grown with room to spare, over what it held when that is drawn: a stroke drawn on
  // reaches a little further in most frames.
  int x0 = reach.x, y0 = reach.y, x1 = reach.x + reach.width, y1 = reach.y + reach.height;
  if (drawn_) {
    x0 = std::min(x0, box_.x), y0 = std::min(y0, box_.y);
    x1 = std::max(x1, box_.x + box_.width), y1 = std::max(y1, box_.y + box_.height);
  }
  const int grow_x = margin(x1 - x0), grow_y = margin(y1 - y0);
  x0 = std::max(x0 - grow_x, 0), y0 = std::max(y0 - grow_y, 0);
  x1 = std::min(x1 + grow_x, frame_width), y1 = std::min(y1 + grow_y, frame_height);
  const PixelBox grown{x0, y0, x1 - x0, y1 - y0};
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, grown.width);
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(grown.height);
  if (stride <= 0 || bytes > room) {
    forget();
    return false;
  }
  std::vector<std::uint8_t> coverage(bytes, 0);
  if (drawn_) {
    for (int y = top_; y < bottom_; ++y)
      std::copy_n(coverage_.begin() + static_cast<std::ptrdiff_t>(y - box_.y) * stride_, box_.width,
                  coverage.begin() + static_cast<std::ptrdiff_t>(y - grown.y) * stride + (box_.x - grown.x));
  }
  coverage_ = std::move(coverage);
  box_ = grown;
  stride_ = stride;
  return true;
}

bool PenStroke::draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage,
                     std::size_t room) {
  cairo_surface_t* frame = cairo_get_target(cr);
  // Absurd widths are cut down by the size of the surface, which differs when only a box is stroked.
  if (path.segments.size() < 16 || !(width < 1024) || !strokes(colour, width) || !drawable(path) ||
      !lines_only(path) || cairo_surface_get_type(frame) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32)
    return false;
  used_ = true;
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const std::vector<float> style{static_cast<float>(w), static_cast<float>(h), static_cast<float>(m.xx),
                                 static_cast<float>(m.yx), static_cast<float>(m.xy), static_cast<float>(m.yy),
                                 static_cast<float>(m.x0), static_cast<float>(m.y0), width};
  const std::size_t from = style == style_ ? first_changed(m, path_, path) : 0;
  const std::optional<PixelBox> reach = stroke_reach(cr, path, width);
  if (from == 0 || !reach) {
    // Nothing in common: remembered, and drawn from coverage if the next stroke goes on from it.
    if (drawn_) clear_rows(top_, bottom_);
    drawn_ = false;
    style_ = style;
    path_ = path;
    return false;
  }
  const std::optional<PixelBox> band = stroke_reach(cr, changed_lines(path_, path, from), width);
  const int band_top = band ? band->y : 0, band_bottom = band ? band->y + band->height : 0;
  if ((band_bottom - band_top) * 8 > most_changed_rows_in_8 * reach->height) {
    // Stroked into coverage and blended, it would cost more than the caller's stroke: a
    // glyph traced a good part of its height per frame comes here.
    if (drawn_) clear_rows(top_, bottom_);
    drawn_ = false;
    path_ = path;
    return false;
  }
  if (!hold(*reach, w, h, room)) {
    path_ = path;
    return false;
  }
  bool ok = true;
  if (!drawn_) {
    ok = stroke_coverage(cr, path, width, coverage_.data(), stride_, box_, box_.y, box_.y + box_.height);
    tiles_.reset(w, h);
    tiles_.scan(coverage_.data(), stride_, box_, reach->y, reach->y + reach->height);
    top_ = reach->y, bottom_ = reach->y + reach->height;
    left_ = reach->x, right_ = reach->x + reach->width;
  } else if (band_bottom > band_top) {
    clear_rows(band_top, band_bottom);
    ok = stroke_coverage(cr, reaching(m, path, width, band_top, band_bottom), width, coverage_.data(), stride_, box_,
                         band_top, band_bottom);
    tiles_.scan(coverage_.data(), stride_, box_, band_top, band_bottom);
    top_ = std::min(top_, reach->y), bottom_ = std::max(bottom_, reach->y + reach->height);
    left_ = std::min(left_, reach->x), right_ = std::max(right_, reach->x + reach->width);
  }
  path_ = path;
  drawn_ = ok;
  if (!ok) {
    forget();
    return false;
  }
  // From a whole word of the coverage on, as pixman reads masks.
  const int left = box_.x + (left_ - box_.x) / 4 * 4;
  const PixelBox box{left, top_, right_ - left, bottom_ - top_};
  blend_coverage(cr, coverage_.data() + static_cast<std::ptrdiff_t>(top_ - box_.y) * stride_ + (left - box_.x),
                 stride_, box, usable(colour), tiles_, damage);
  return true;
}

void PenStroke::start_frame() {
  if (!std::exchange(used_, false)) {
    forget();
    path_ = {};
    style_.clear();
  }
}

bool Pens::draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage) {
  const std::size_t held = bytes();
  std::size_t free = pens_.size();
  for (std::size_t i = 0; i < pens_.size(); ++i) {
    PenStroke& pen = pens_[i];
    if (pen.used()) continue;
    if (pen.starts_like(path)) return pen.draw(cr, path, colour, width, damage, capacity_bytes - held + pen.bytes());
    // A pen another stroke drew with in the frame before is left for it to come back to.
    if (free == pens_.size() && !pen.holds()) free = i;
  }
  if (free == pens_.size()) {
    if (pens_.size() == most) return false;
    pens_.emplace_back();
  }
  return pens_[free].draw(cr, path, colour, width, damage, capacity_bytes - held);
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
