#pragma once
// Images converted to cairo's pixel layout, kept while the same Pixels come back frame
// after frame: converting a large image costs more than drawing it scaled down.
#include <cairo.h>

#include <memory>
#include <vector>

#include "core/scene.hpp"

namespace morvanta::render {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Used by one thread at a time. Entries hold their Pixels weakly: an image no longer used
// anywhere is never matched again, and its surface goes at the next lookup.
class ImageCache {
 public:
  static constexpr std::size_t capacity = 8;

  // The ARGB32 surface of pixels as a width × height image (the caller has checked that
  // the data is long enough); null when cairo refuses the size.
  cairo_surface_t* surface(const core::SharedPixels& pixels, int width, int height);

 private:
  struct Entry {
    std::weak_ptr<const core::Pixels> pixels;
    int width = 0, height = 0;
    SurfacePtr surface;
  };
  std::vector<Entry> entries_;  // most recently made last
};

// Cairo keeps images as native-endian premultiplied ARGB words; Pixels are premultiplied
// RGBA bytes. Null when cairo refuses the size.
SurfacePtr image_surface(const core::Pixels& pixels, int width, int height);

}  // namespace morvanta::render
