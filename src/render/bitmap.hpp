#pragma once
// The rasterizer's output picture and its conversion from cairo's pixel layout.
#include <cstdint>
#include <vector>

namespace morvanta::render {

// Straight-alpha RGBA8, rows top to bottom, packed: width · height · 4 bytes.
struct Bitmap {
  std::vector<std::uint8_t> data;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

// Turns data holding cairo ARGB32 words (native-endian, premultiplied, rows packed) into
// straight RGBA8 in place: opaque pixels get their channels reordered; the others are also
// divided by their alpha, rounded half up in double precision and clamped (a transparent
// pixel becomes all zero). The rasterizer draws straight into a bitmap and ends with this.
void argb_to_rgba(Bitmap& bitmap);
// The same for `count` pixels in a row.
void argb_to_rgba(std::uint8_t* pixels, std::uint32_t count);

}  // namespace morvanta::render
