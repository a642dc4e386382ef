#pragma once
// An opaque colour blended into a box of cairo ARGB32 words by coverage bytes, rounded as cairo
// rounds when it fills: blending a kept coverage mask gives the bytes filling would have.
#include <cstddef>
#include <cstdint>

namespace morvanta::render {

// The first covered byte of cover[from, end), or end.
int first_covered(const std::uint8_t* cover, int from, int end);

// Blends the opaque premultiplied word pixel into width × height words by as many coverage
// bytes, row r of each starting word_stride words and cover_stride bytes after row r − 1's.
// A coverage c of 0 keeps a word, 255 replaces it, and between the two each channel becomes
// pixel · c + word · (255 − c), each product divided by 255 as cairo rounds it
// ((x + 126) / 255) and the sum clamped to 255.
void blend_box(std::uint32_t* words, std::ptrdiff_t word_stride, const std::uint8_t* cover,
               std::ptrdiff_t cover_stride, int width, int height, std::uint32_t pixel);

}  // namespace morvanta::render
