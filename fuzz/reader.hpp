#pragma once
// Turning fuzz bytes into values: every byte string decodes to something, so the fuzzer's
// mutations move through the space of records instead of failing a format check.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace morvanta::fuzz {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return bytes_.empty(); }

  // The next byte, 0 once the input is used up.
  std::uint8_t byte() {
    if (bytes_.empty()) return 0;
    const std::uint8_t b = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return b;
  }

  // A number: mostly halves from -32 to 88, a frame-sized range where shapes meet on
  // screen; a tag byte at the top of its range reads the next four bytes as raw float bits
  // instead (NaN, infinities, subnormals, 1e38).
  float number() {
    const std::uint8_t tag = byte();
    if (tag < 240) return static_cast<float>(static_cast<int>(tag) - 64) * 0.5f;
    std::uint8_t raw[4] = {byte(), byte(), byte(), byte()};
    float v;
    std::memcpy(&v, raw, sizeof v);
    return v;
  }

  // Up to `max` raw bytes, length first: any bytes, valid UTF-8 or not.
  std::string text(std::size_t max) {
    const std::size_t length = byte() % (max + 1);
    std::string out;
    for (std::size_t i = 0; i < length && !bytes_.empty(); ++i) out.push_back(static_cast<char>(byte()));
    return out;
  }

  // One of `choices` most of the time, raw text otherwise.
  template <std::size_t N>
  std::string pick(const std::string_view (&choices)[N], std::size_t max_raw = 8) {
    const std::uint8_t b = byte();
    if (b < 250) return std::string(choices[b % N]);
    return text(max_raw);
  }

  // Whatever is left.
  std::string_view rest() {
    const std::string_view out(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    bytes_ = {};
    return out;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace morvanta::fuzz
