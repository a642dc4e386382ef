#pragma once
// What a video worker draws a frame into, kept from frame to frame.
#include "render/bitmap.hpp"
#include "render/damage.hpp"
#include "render/image_cache.hpp"
#include "render/mask_cache.hpp"
#include "render/pen_stroke.hpp"
#include "render/redraw.hpp"
#include "render/stroke_cache.hpp"

namespace morvanta::render {

// A bitmap with what its last frame drew (black everywhere else) and the commands that drew
// it with the outlines they placed, the images it drew and the outlines and strokes it keeps
// as coverage, and the strokes it is drawing on.
struct Canvas {
  Bitmap bitmap;
  Damage drawn;  // all() until a frame has been drawn into the bitmap
  Shown shown;
  PlacedOutlines outlines;
  ImageCache images;
  MaskCache masks;
  StrokeCache strokes;
  Pens pens;
};

}  // namespace morvanta::render
