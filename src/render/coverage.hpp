#pragma once
// Stroke coverage kept apart from the frame, one byte per pixel, and blended into it later:
// drawn at the very pixels and under the very matrix of the frame, cairo builds the same
// polygon and covers each pixel alike, and the colour is blended as cairo blends it, so the
// frame gets the bytes that stroking it would have given.
#include <cairo.h>

#include <cstdint>
#include <optional>

#include "core/path.hpp"

namespace morvanta::render {

// A box of device pixels.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of cr's frame that stroking path width wide may cover: its points grown by the
// longest miter (limit 4: twice the width) under cr's matrix and a pixel of anti-aliasing,
// within the frame; none when that is nothing.
std::optional<PixelBox> stroke_reach(cairo_t* cr, const core::Path& path, float width);

// Strokes path in white onto coverage, an A8 frame of the size of cr's with rows stride
// apart, under cr's matrix, touching only rows [top, bottom) (and only there when they are
// not the whole frame). False when cairo refuses.
bool stroke_coverage(cairo_t* cr, const core::Path& path, float width, std::uint8_t* coverage, int stride, int top,
                     int bottom);

// Paints colour into cr's ARGB32 frame over box through coverage (its first row first, rows
// stride apart), as filling or stroking with that coverage does, within cr's clip.
void blend_coverage(cairo_t* cr, const std::uint8_t* coverage, int stride, PixelBox box, core::Color colour);

}  // namespace morvanta::render
