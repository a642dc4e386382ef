#pragma once
// Image items: PNG and JPEG files decoded once per process into premultiplied RGBA.
#include <cstdint>
#include <string_view>

#include "core/scene.hpp"
#include "core/value.hpp"

namespace morvanta::reconcile {

// The largest image drawn: the rasterizer's surfaces stop at 32767 pixels a side, and the
// pixel count bounds the memory one decoded image takes (4 bytes a pixel, 400 MB).
inline constexpr std::uint32_t image_side_limit = 32767;
inline constexpr std::uint64_t image_pixel_limit = 100'000'000;

// The decoded pixels of the PNG or JPEG file at `path`, shared; the same path text is read
// and decoded once per process. Fails with the message the user sees.
core::Result<core::SharedPixels> image_pixels(std::string_view path);

// Forgets the decoded file, so that its next use reads it again.
void forget_image(std::string_view path);

// Decoders of whole files in memory; failures are the decoder's text. Sizes beyond the
// limits above are refused before any pixel memory is taken.
core::Result<core::Pixels> decode_png(std::string_view bytes);
core::Result<core::Pixels> decode_jpeg(std::string_view bytes);

}  // namespace morvanta::reconcile
