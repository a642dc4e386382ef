#include "render/image_cache.hpp"

#include <algorithm>

namespace morvanta::render {

SurfacePtr image_surface(const core::Pixels& pixels, int width, int height) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  std::uint8_t* dst = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const std::uint8_t* src = pixels.data.data();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(stride) * y);
    for (int x = 0; x < width; ++x, src += 4) {
      row[x] = (std::uint32_t{src[3]} << 24) | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

cairo_surface_t* ImageCache::surface(const core::SharedPixels& pixels, int width, int height) {
  std::erase_if(entries_, [](const Entry& e) { return e.pixels.expired(); });
  // Owner equality: a Pixels freed and another allocated at its address never match.
  const auto same = [&](const Entry& e) {
    return !e.pixels.owner_before(pixels) && !pixels.owner_before(e.pixels) && e.width == width && e.height == height;
  };
  if (const auto it = std::find_if(entries_.begin(), entries_.end(), same); it != entries_.end())
    return it->surface.get();
  SurfacePtr made = image_surface(*pixels, width, height);
  if (!made) return nullptr;
  if (entries_.size() == capacity) entries_.erase(entries_.begin());
  entries_.push_back({pixels, width, height, std::move(made)});
  return entries_.back().surface.get();
}

}  // namespace morvanta::render
