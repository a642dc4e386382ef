#pragma once
// A colour blended into a box of cairo ARGB32 words by coverage bytes, rounded as cairo rounds
// when it fills (opaque) or composites through a mask (translucent): blending a kept coverage
// mask gives the bytes drawing would have, without a trip through cairo per mask.
#include <cstddef>
#include <cstdint>

namespace morvanta::render {

// The first covered byte of cover[from, end), or end.
int first_covered(const std::uint8_t* cover, int from, int end);

// Blends the premultiplied word pixel into width × height words by as many coverage bytes,
// row r of each starting word_stride words and cover_stride bytes after row r − 1's. A
// coverage c of 0 keeps a word. An opaque pixel replaces it at 255, and between the two each
// channel becomes pixel · c + word · (255 − c), each product divided by 255 as cairo rounds
// it ((x + 126) / 255). A translucent pixel is taken by c first, s = pixel · c, and each
// channel becomes s + word · (255 − alpha of s), each product divided by 255 as pixman
// rounds it ((x + 127) / 255). Sums are clamped to 255.
void blend_box(std::uint32_t* words, std::ptrdiff_t word_stride, const std::uint8_t* cover,
               std::ptrdiff_t cover_stride, int width, int height, std::uint32_t pixel);

}  // namespace morvanta::render
