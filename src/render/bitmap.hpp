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

// Reads cairo ARGB32 (native-endian, premultiplied) rows into straight RGBA8: opaque pixels
// are copied with their channels reordered; the others are divided by their alpha, rounded
// half up in double precision and clamped (a transparent pixel becomes all zero).
// Fills `out`, reusing its storage when it already has the room: fresh multi-megabyte
// buffers cost a page fault per 4 KiB, more than drawing a frame of boxes.
void to_bitmap(const std::uint8_t* argb, int stride, std::uint32_t width, std::uint32_t height, Bitmap& out);

}  // namespace morvanta::render
