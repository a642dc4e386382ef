/*
 * Computes SipHash-1-3 of a byte string under the key k0, k1. The key seeds four state words, and
 * each full 8-byte block goes through one round. A final block carries the tail, then three rounds
 * finish before the words are folded together.
 */
#include "tex/siphash.hpp"

#include <bit>

namespace morvanta::tex {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void compress(std::uint64_t block) {
    v3 ^= block;
    round();
    v0 ^= block;
  }
};

// Little-endian, whatever the machine's order.
std::uint64_t load(const char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

}  // namespace

std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0, std::uint64_t k1) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  // Rounds the size down to whole 8-byte blocks: 13 bytes gives 8, leaving 5 for the last block.
  // Empty input gives 0 and a last block of zero.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.compress(load(bytes.data() + i, 8));
  // The last block carries the remaining bytes and the length's low byte on top.
  s.compress(load(bytes.data() + whole, bytes.size() - whole) | (std::uint64_t{bytes.size() & 0xff} << 56));
  // Flips the low byte of v2 before the three finishing rounds.
  s.v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace morvanta::tex
