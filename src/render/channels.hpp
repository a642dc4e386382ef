#pragma once
// Premultiplied ARGB words mixed two channels at a time, in the 16-bit halves of a word, with
// the rounding cairo and pixman give each product.
#include <cstdint>

namespace morvanta::render {

// x · a / 255 for the channel pair in pairs' 16-bit halves, rounded to nearest: a remainder
// of 128 down with the bias cairo's fills add (0x7f), up with pixman's (0x80).
template <std::uint32_t bias>
inline std::uint32_t times(std::uint32_t pairs, std::uint32_t a) {
  const std::uint32_t t = (pairs & 0x00ff00ffu) * a + bias * 0x00010001u;
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Two channel sums at a time, each clamped to 255.
inline std::uint32_t plus(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
  return t & 0x00ff00ffu;
}

// One word over another through a mask of 0 to 255, as pixman composites: the source taken
// by the mask first, then over what is under it.
inline std::uint32_t over(std::uint32_t under, std::uint32_t source, std::uint32_t mask) {
  std::uint32_t low = source & 0x00ff00ffu, high = source >> 8 & 0x00ff00ffu;
  if (mask != 255) low = times<0x80>(low, mask), high = times<0x80>(high, mask);
  const std::uint32_t rest = 255 - (high >> 16);
  return plus(low, times<0x80>(under, rest)) | plus(high, times<0x80>(under >> 8, rest)) << 8;
}

}  // namespace morvanta::render
