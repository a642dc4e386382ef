#include "render/mask_cache.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <variant>

#include "render/coverage.hpp"
#include "render/draw.hpp"
#include "render/paint.hpp"
#include "render/path_signature.hpp"

namespace morvanta::render {
namespace {

// Glances known seen, kept here to ask the store less; past this many they are asked again.
constexpr std::size_t most_seen = 4096;
// Outlines met unchanged kept with their points; past this many they are signed again.
constexpr std::size_t most_met = 2048;

// Cairo keeps device coordinates in 24.8 fixed point; further out they wrap.
constexpr double far = 1e6;

bool operator==(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// Where a segment starts (a close, which has no point of its own, at the origin).
core::Vec2 start_of(const core::Segment& segment) {
  return std::visit(
      [](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, core::Move>) {
          return s.to;
        } else if constexpr (std::is_same_v<S, core::Close>) {
          return core::Vec2{};
        } else {
          return s.from;
        }
      },
      segment);
}

}  // namespace

MaskCache::MaskCache(std::shared_ptr<MaskStore> store) : store_(std::move(store)), generation_(store_->generation()) {}

std::uint64_t MaskCache::glance(const cairo_matrix_t& m, const core::Path& path, double x, double y, double width,
                                double height) {
  const core::Vec2 p = start_of(path.segments.front());
  const std::array<float, 5> values{static_cast<float>(m.xx * p.x + m.xy * p.y + m.x0 - x),
                                    static_cast<float>(m.yx * p.x + m.yy * p.y + m.y0 - y),
                                    static_cast<float>(width), static_cast<float>(height),
                                    static_cast<float>(path.segments.size())};
  return hash_of(values);
}

void MaskCache::sign(const cairo_matrix_t& m, const core::Path& path, double x, double y) {
  signature_.clear();
  append_signature(signature_, path, [&](core::Vec2 p) {
    signature_.push_back(static_cast<float>(m.xx * p.x + m.xy * p.y + m.x0 - x));
    signature_.push_back(static_cast<float>(m.yx * p.x + m.yy * p.y + m.y0 - y));
  });
}

SurfacePtr MaskCache::rasterize(const cairo_matrix_t& m, const core::Path& path, int x, int y, int width,
                                int height) const {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = cairo_create(surface.get());
  prepare_context(cr);
  cairo_matrix_t shifted = m;
  shifted.x0 -= x;
  shifted.y0 -= y;
  cairo_set_matrix(cr, &shifted);
  render_path(cr, path, core::Color{1, 1, 1, 1}, {}, 0);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return ok ? std::move(surface) : nullptr;
}

std::optional<MaskCache::Mask> MaskCache::find(cairo_t* cr, const core::SharedPath& shared, const core::Box& box) {
  const core::Path& path = *shared;
  // Cairo converts an outline the frame's edge cuts otherwise than a whole one, as its mask
  // is made: such outlines are filled, as a fresh frame fills them.
  cairo_surface_t* frame = cairo_get_target(cr);
  if (!(box.min_x >= 1 && box.min_y >= 1 && box.max_x + 1 <= cairo_image_surface_get_width(frame) &&
        box.max_y + 1 <= cairo_image_surface_get_height(frame)))
    return std::nullopt;
  const double x = std::floor(box.min_x) - 1, y = std::floor(box.min_y) - 1;
  const double width = std::ceil(box.max_x) + 1 - x, height = std::ceil(box.max_y) + 1 - y;
  if (!(std::fabs(x) < far && std::fabs(y) < far && width <= largest_side && height <= largest_side))
    return std::nullopt;
  const int ix = static_cast<int>(x), iy = static_cast<int>(y);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Outlines that move come at a new sub-pixel place each frame: a glance at their size and
  // first point tells most of them apart before the whole outline is signed.
  const std::uint64_t glanced = glance(m, path, x, y, width, height);
  const std::uint64_t placed =
      glanced ^ ((std::uint64_t{static_cast<std::uint32_t>(ix)} << 32 | static_cast<std::uint32_t>(iy)) *
                 0x9e3779b97f4a7c15ull);
  if (const auto it = met_.find(placed); it != met_.end() && it->second.matrix == m && it->second.path == shared) {
    it->second.path = shared;  // an equal outline made anew is the one to come again
    return Mask{it->second.mask->surface.get(), ix, iy};
  }
  if (!seen_.contains(glanced)) {
    if (seen_.size() >= most_seen) seen_.clear();
    seen_.insert(glanced);
    if (!store_->seen_before(glanced)) return std::nullopt;
  }
  sign(m, path, x, y);
  const std::uint64_t key = hash_of(signature_);
  MaskStore::Handle kept;
  if (const auto it = held_.find(key); it != held_.end()) {
    // Another outline with the same key keeps its mask; this one is filled as usual.
    if (it->second->signature != signature_) return std::nullopt;
    kept = it->second;
  } else {
    const std::size_t bytes =
        static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_A8, static_cast<int>(width))) *
        static_cast<std::size_t>(height);
    // A canvas holding a full store's worth of masks the store has since let go of takes no
    // more until its next frame lets go of them too.
    if (held_bytes_ + bytes > MaskStore::capacity_bytes && store_->generation() != generation_) return std::nullopt;
    if (!(kept = store_->find(key, signature_))) {
      SurfacePtr surface = rasterize(m, path, ix, iy, static_cast<int>(width), static_cast<int>(height));
      if (!surface) return std::nullopt;
      kept = store_->keep(key, {signature_, glanced, std::move(surface), bytes});
      if (!kept) return std::nullopt;
    }
    held_bytes_ += kept->bytes;
  }
  if (met_.size() >= most_met) met_.clear();
  met_.insert_or_assign(placed, Met{shared, m, kept});
  cairo_surface_t* surface = kept->surface.get();
  held_.emplace(key, std::move(kept));
  return Mask{surface, ix, iy};
}

void MaskCache::start_frame() {
  // Masks handed out during a frame stay alive until it ends.
  const std::uint64_t generation = store_->generation();
  if (generation == generation_) return;
  held_.clear();
  held_bytes_ = 0;
  met_.clear();
  generation_ = generation;
}

void MaskCache::composite(cairo_t* cr, std::span<const Mask> masks, core::Color colour) {
  coverages_.clear();
  for (const Mask& mask : masks) {
    coverages_.push_back({cairo_image_surface_get_data(mask.surface), cairo_image_surface_get_stride(mask.surface),
                          PixelBox{mask.x, mask.y, cairo_image_surface_get_width(mask.surface),
                                   cairo_image_surface_get_height(mask.surface)}});
  }
  // Blended as drawing blends: an opaque colour as cairo fills, a translucent one as it
  // composites through a mask.
  blend_masks(cr, coverages_, colour);
}

}  // namespace morvanta::render
