#pragma once
// PNG files of single frames.
#include <cstdint>
#include <string>
#include <vector>

#include "core/value.hpp"
#include "render/bitmap.hpp"

namespace morvanta::exporting {

// 8-bit RGBA, no ancillary chunks, adaptive row filters, zlib level 6. Fails only on a bitmap
// that breaks its own invariant (an internal failure, not the user's).
core::Result<std::vector<std::uint8_t>> encode_png(const render::Bitmap& bitmap);

// Creates or truncates the file; parent folders are not created. The failure reads like
// "No such file or directory (os error 2)".
core::Result<void> write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace morvanta::exporting
