#pragma once
// Images converted to cairo's pixel layout, kept while the same Pixels come back frame
// after frame: converting a large image costs more than drawing it scaled down.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/scene.hpp"

namespace morvanta::render {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An image as cairo's native-endian premultiplied ARGB words, rows packed. Never changed
// once made, so that every canvas of a render reads the same copy.
struct ArgbImage {
  struct Free {
    void operator()(std::uint32_t* words) const { std::free(words); }
  };
  // Uninitialised words for width × height pixels; null when out of memory. Large images go
  // in huge pages: a fault per 2 MiB instead of per 4 KiB, and fewer address lookups missed
  // while a scaled drawing reads a large image anew each frame.
  static std::unique_ptr<std::uint32_t[], Free> allocate(int width, int height);

  std::unique_ptr<std::uint32_t[], Free> words;
  int width = 0, height = 0;
  bool opaque = false;  // every word has alpha 255
};

// The conversion of pixels as a width × height image (the caller has checked that the data
// is long enough), made once for all threads while some caller still holds it: callers asking
// for the same Pixels at the same size share one copy. Null when cairo refuses the size.
std::shared_ptr<const ArgbImage> shared_argb(const core::SharedPixels& pixels, int width, int height);

// Used by one thread at a time. Entries hold their Pixels weakly: an image no longer used
// anywhere is never matched again, and its surface goes at the next lookup.
class ImageCache {
 public:
  static constexpr std::size_t capacity = 8;

  struct Found {
    const ArgbImage* image = nullptr;    // null when cairo refuses the size
    cairo_surface_t* surface = nullptr;  // over image's words, this canvas's own
  };
  Found find(const core::SharedPixels& pixels, int width, int height);

 private:
  struct Entry {
    std::weak_ptr<const core::Pixels> pixels;
    int width = 0, height = 0;
    std::shared_ptr<const ArgbImage> image;
    SurfacePtr surface;
  };
  std::vector<Entry> entries_;  // most recently made last
};

}  // namespace morvanta::render
