#pragma once
// Images drawn scaled and moved, without rotation: sampled and composited straight onto the
// frame rather than through cairo, which spends most of a moving picture's frame on it.
#include <cairo.h>

#include <cstdint>

#include "render/channels.hpp"
#include "render/image_cache.hpp"
#include "render/redraw.hpp"

namespace morvanta::render {

// Draws image with source-over through `device` (its pixel space to the frame's) at opacity
// in [0, 1], within clip, sampling bilinearly as cairo's bilinear filter does and covering
// the frame pixels its edges cut in part as cairo's anti-aliased clip does. False, drawing
// nothing, when device rotates or shears or the image is thinner than two pixels: cairo
// draws those.
bool draw_scaled(const ArgbImage& image, const cairo_matrix_t& device, float opacity, const PixelRect& clip,
                 cairo_surface_t* frame);

// Words source over under through the same mask, as over() does one by one.
void over_run(std::uint32_t* under, const std::uint32_t* source, int count, int mask);

}  // namespace morvanta::render
