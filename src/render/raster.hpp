#pragma once
// The rasterizer: render commands onto an opaque black cairo image, read back as a Bitmap.
#include <cstdint>
#include <span>

#include "core/value.hpp"
#include "render/bitmap.hpp"
#include "render/canvas.hpp"
#include "render/command.hpp"

namespace morvanta::render {

// One side of the pixel buffer: logical · scale rounded half away from zero, at least 1
// (NaN gives 1), saturating at the largest u32.
std::uint32_t pixel_extent(float logical, float scale);

// Whether cairo takes a buffer of this size; "viewport is at least 1x1" otherwise.
core::Result<void> check_viewport(std::uint32_t width, std::uint32_t height);

// Fails with "viewport is at least 1x1" when the buffer size is refused.
core::Result<Bitmap> rasterize_commands(std::span<const RenderCommand> commands, float width, float height,
                                        float scale);
// rasterize_commands into the canvas's bitmap, reusing its storage (the video export
// recycles its frames): where the canvas's last frame drew the same, its pixels are kept,
// elsewhere only what it drew is cleared, and only what this one draws is converted; the
// result equals a fresh rasterize_commands. The canvas keeps the commands for the next frame.
core::Result<void> rasterize_into(std::vector<RenderCommand> commands, float width, float height, float scale,
                                  Canvas& canvas);
// Scale 1.
core::Result<Bitmap> rasterize(const RenderFrame& frame);
// Scale max(s, 1); a NaN s gives 1.
core::Result<Bitmap> rasterize_scaled(const RenderFrame& frame, float s);

}  // namespace morvanta::render
