/*
 * Hashes a run of floats by their exact bit patterns, seeding with the count so runs of different
 * lengths start apart.
 */
#include "render/path_signature.hpp"

#include <cstring>

namespace morvanta::render {

std::uint64_t hash_of(std::span<const float> values) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ values.size();
  for (const float v : values) {
    std::uint32_t bits;
    // Since the raw bits are hashed, 0.0f and -0.0f hash differently.
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace morvanta::render
