#include "render/redraw.hpp"

#include <algorithm>
#include <cmath>

#include "glyph/outline_cache.hpp"
#include "render/draw.hpp"
#include "render/paint.hpp"

namespace morvanta::render {
namespace {

// Cairo keeps device coordinates in 24.8 fixed point; further out they wrap.
constexpr double far = 1e6;
// Rectangles closer than this are drawn as one: fewer passes over the commands.
constexpr int gap = 8;
// Past this many changed commands, or this part of the frame, a whole frame costs no more.
constexpr std::size_t most_changes = 512;
constexpr double most_area = 0.55;

// Device bounds of points, grown by `grow` device pixels.
class Bounds {
 public:
  void add(double x, double y) {
    x0_ = std::fmin(x0_, x), y0_ = std::fmin(y0_, y), x1_ = std::fmax(x1_, x), y1_ = std::fmax(y1_, y);
    finite_ = finite_ && std::isfinite(x) && std::isfinite(y);
  }
  // Every pixel a point within `grow` of the points may touch, anti-aliasing included, within
  // the frame; nothing when a point is too far out to be drawn where its numbers say.
  std::optional<PixelRect> rect(double grow, std::uint32_t width, std::uint32_t height) const {
    if (!(x0_ <= x1_)) return PixelRect{};
    const auto near = [](double v) { return std::isfinite(v) && std::fabs(v) < far; };
    if (!finite_ || !near(x0_ - grow) || !near(y0_ - grow) || !near(x1_ + grow) || !near(y1_ + grow))
      return std::nullopt;
    const auto clamp = [](double v, std::uint32_t most) {
      return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most)));
    };
    // A pixel of anti-aliasing and one more for the rounding of cairo's fixed point.
    return PixelRect{clamp(std::floor(x0_ - grow) - 2, width), clamp(std::floor(y0_ - grow) - 2, height),
                     clamp(std::ceil(x1_ + grow) + 2, width), clamp(std::ceil(y1_ + grow) + 2, height)};
  }

 private:
  double x0_ = INFINITY, y0_ = INFINITY, x1_ = -INFINITY, y1_ = -INFINITY;
  bool finite_ = true;
};

void add_box(Bounds& bounds, const core::Box& box, double scale, double dx = 0, double dy = 0) {
  bounds.add(box.min_x * scale + dx, box.min_y * scale + dy);
  bounds.add(box.max_x * scale + dx, box.max_y * scale + dy);
}

std::optional<PixelRect> reach_of(const command::Dot& dot, double scale, std::uint32_t w, std::uint32_t h) {
  if (!(dot.radius > 0) || !std::isfinite(dot.radius) || !std::isfinite(dot.center.x) || !std::isfinite(dot.center.y))
    return PixelRect{};
  Bounds bounds;
  add_box(bounds, {dot.center.x - dot.radius, dot.center.y - dot.radius, dot.center.x + dot.radius,
                   dot.center.y + dot.radius},
          scale);
  return bounds.rect(1, w, h);
}

std::optional<PixelRect> reach_of(const command::FillRect& rect, double scale, std::uint32_t w, std::uint32_t h) {
  if (!(rect.width > 0) || !(rect.height > 0)) return PixelRect{};
  Bounds bounds;
  add_box(bounds, {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}, scale);
  return bounds.rect(0, w, h);
}

std::optional<PixelRect> reach_of(const command::Image& image, double scale, std::uint32_t w, std::uint32_t h) {
  if (!image.pixels) return PixelRect{};
  // The image is clipped to its own rectangle, placed by the matrix.
  const double iw = std::max<std::uint32_t>(image.pixels->width, 1), ih = std::max<std::uint32_t>(image.pixels->height, 1);
  const Affine& m = image.transform;
  Bounds bounds;
  for (const double u : {0.0, iw})
    for (const double v : {0.0, ih}) bounds.add((m.sx * u + m.kx * v + m.tx) * scale, (m.ky * u + m.sy * v + m.ty) * scale);
  return bounds.rect(0, w, h);
}

std::optional<PixelRect> reach_of(const command::Path& path, double scale, std::uint32_t w, std::uint32_t h,
                                  OutlineBox* found) {
  const bool stroked = strokes(path.stroke, path.stroke_width);
  if (!visible(path.fill) && !stroked) return PixelRect{};
  const std::optional<core::Box> box = drawable_box(*path.path);
  if (found) *found = {true, box};
  if (!box) return PixelRect{};
  Bounds bounds;
  add_box(bounds, *box, scale);
  // The longest miter (limit 4) reaches twice the width past a point.
  return bounds.rect(stroked ? 2.0 * path.stroke_width * scale : 0.0, w, h);
}

std::optional<PixelRect> reach_of(const command::Text& text, double scale, std::uint32_t w, std::uint32_t h) {
  if (text.text.empty()) return PixelRect{};
  // The glyphs as text drawing places them, in device pixels.
  const auto outlines = glyph::text_outlines(text.text, text.size * static_cast<float>(scale), text.face);
  if (outlines->runs.empty()) return std::nullopt;
  float x = text.x * static_cast<float>(scale);
  const float y = text.y * static_cast<float>(scale);
  if (text.centered) x = x - outlines->width / 2;
  Bounds bounds;
  for (const glyph::RunOutlines& run : outlines->runs) {
    for (const core::Path& glyph : run.glyphs)
      if (const auto box = core::bounding_box(glyph)) add_box(bounds, *box, 1.0, x, y);
    x = x + run.width;
  }
  return bounds.rect(1, w, h);
}

// Takes out of `rects` every one that comes near rect, or near what it grows into by taking
// them, and returns their union with rect; their area leaves `area`, when given.
PixelRect absorb(std::vector<PixelRect>& rects, PixelRect rect, std::int64_t* area = nullptr) {
  // Mostly rect lies within one already, which keeps apart from the rest.
  for (std::size_t i = rects.size(); i-- > 0;) {
    const PixelRect r = rects[i];
    if (r.x0 <= rect.x0 && r.y0 <= rect.y0 && rect.x1 <= r.x1 && rect.y1 <= r.y1) {
      if (area) *area -= r.area();
      rects[i] = rects.back();
      rects.pop_back();
      return r;
    }
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < rects.size();) {
      const PixelRect wide{rect.x0 - gap, rect.y0 - gap, rect.x1 + gap, rect.y1 + gap};
      const PixelRect r = rects[i];
      if (!r.overlaps(wide)) {
        ++i;
        continue;
      }
      rect = {std::min(rect.x0, r.x0), std::min(rect.y0, r.y0), std::max(rect.x1, r.x1), std::max(rect.y1, r.y1)};
      if (area) *area -= r.area();
      rects[i] = rects.back();
      rects.pop_back();
      grew = true;
    }
  }
  return rect;
}

// How far past a command that changed a list of another length is searched for its match.
constexpr std::size_t lookahead = 16;

// Whether two commands draw alike: operator==, with the cheap fields of outlines first.
bool same(const RenderCommand& a, const RenderCommand& b) {
  const auto* p = std::get_if<command::Path>(&a);
  const auto* q = std::get_if<command::Path>(&b);
  if (!p || !q) return a == b;
  return p->fill == q->fill && p->stroke == q->stroke && p->stroke_width == q->stroke_width && p->path == q->path;
}

// Cairo converts an outline cut by a clip's left or right side a little differently from the
// whole outline, while rows cut at the top or bottom convert alike; images and rectangles are
// the same under any clip of whole pixels.
bool cut_alike(const RenderCommand& command) {
  return std::holds_alternative<command::Image>(command) || std::holds_alternative<command::FillRect>(command);
}

// Widens the rectangles until no outline or text they meet crosses their left or right side.
// A rectangle found wide enough stays so unless another grows into it, so each is checked
// again only after it grew.
void widen(std::vector<PixelRect>& rects, std::span<const RenderCommand> commands,
           std::span<const std::optional<PixelRect>> reaches) {
  std::vector<PixelRect> todo = std::move(rects);
  rects.clear();
  while (!todo.empty()) {
    const PixelRect r = todo.back();
    todo.pop_back();
    PixelRect wide = r;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const PixelRect& c = *reaches[i];
      if (c.overlaps(wide) && !cut_alike(commands[i])) wide.x0 = std::min(wide.x0, c.x0), wide.x1 = std::max(wide.x1, c.x1);
    }
    if (wide == r) {
      rects.push_back(r);
      continue;
    }
    for (PixelRect last{}; !(last == wide);) last = wide, wide = absorb(todo, absorb(rects, wide));
    todo.push_back(wide);
  }
}

}  // namespace

std::optional<PixelRect> reach(const RenderCommand& command, float scale, std::uint32_t width, std::uint32_t height,
                               OutlineBox* box) {
  return std::visit(
      [&](const auto& c) {
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, command::Path>) {
          return reach_of(c, scale, width, height, box);
        } else {
          return reach_of(c, scale, width, height);
        }
      },
      command);
}

std::optional<std::vector<PixelRect>> changed_rects(const Shown& shown, std::span<const RenderCommand> commands,
                                                    std::vector<std::optional<PixelRect>>& reaches,
                                                    std::span<OutlineBox> boxes) {
  const std::span<const RenderCommand> before = shown.commands;
  reaches.assign(commands.size(), std::nullopt);
  std::vector<PixelRect> changed;
  std::size_t changes = 0;
  // The rectangles only grow from here on, so once their area is past the limit the whole
  // frame is the answer, without looking further.
  std::int64_t area = 0;
  const auto most = static_cast<std::int64_t>(most_area * shown.width * shown.height);
  const auto change = [&](const std::optional<PixelRect>& r) {
    if (!r) return false;
    if (!r->empty()) {
      const PixelRect merged = absorb(changed, *r, &area);
      changed.push_back(merged);
      area += merged.area();
      ++changes;
    }
    return changes <= most_changes && area <= most;
  };
  const auto fresh = [&](std::size_t i) {
    return reaches[i] = reach(commands[i], shown.scale, shown.width, shown.height, boxes.empty() ? nullptr : &boxes[i]);
  };
  // Commands are matched in order. Lists of one length hold the same items one for one; in
  // lists of two, an item left out or added shifts the rest, and the nearer match past it is
  // taken.
  const std::size_t window = before.size() == commands.size() ? 0 : lookahead;
  const bool boxed = !boxes.empty() && shown.boxes.size() == before.size();
  for (std::size_t i = 0, j = 0; i < commands.size() || j < before.size();) {
    if (i < commands.size() && j < before.size() && same(before[j], commands[i])) {
      if (boxed) boxes[i] = shown.boxes[j];
      reaches[i++] = shown.reaches[j++];
      continue;
    }
    std::size_t skip_old = 0, skip_new = 0;
    for (std::size_t k = 1; k <= window && !skip_old && !skip_new; ++k) {
      if (i < commands.size() && j + k < before.size() && same(before[j + k], commands[i])) skip_old = k;
      if (!skip_old && j < before.size() && i + k < commands.size() && same(before[j], commands[i + k])) skip_new = k;
    }
    for (; skip_old > 0; --skip_old)
      if (!change(shown.reaches[j++])) return std::nullopt;
    for (; skip_new > 0; --skip_new)
      if (!change(fresh(i++))) return std::nullopt;
    if (i < commands.size() && (j >= before.size() || !same(before[j], commands[i])) && !change(fresh(i++)))
      return std::nullopt;
    if (j < before.size() && (i >= commands.size() || !same(before[j], commands[i])) &&
        !change(shown.reaches[j++]))
      return std::nullopt;
  }
  widen(changed, commands, reaches);
  area = 0;
  for (const PixelRect& r : changed) area += r.area();
  if (area > most) return std::nullopt;
  return changed;
}

}  // namespace morvanta::render
