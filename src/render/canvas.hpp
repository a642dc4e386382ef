#pragma once
// What a video worker draws a frame into, kept from frame to frame.
#include "render/bitmap.hpp"
#include "render/damage.hpp"
#include "render/image_cache.hpp"

namespace morvanta::render {

// A bitmap with what its last frame drew (black everywhere else) and the images it drew.
struct Canvas {
  Bitmap bitmap;
  Damage drawn;  // all() until a frame has been drawn into the bitmap
  ImageCache images;
};

}  // namespace morvanta::render
