/*
 * Tests the PNG encoder and the file writer. An RGBA gradient is encoded, its chunk sequence is
 * walked by hand, and the result is decoded with libspng and compared byte for byte. Malformed
 * bitmaps must fail with the encoder's own messages. write_file must truncate existing files and
 * report system errors as text with the errno number.
 */
#include "export/png.hpp"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace morvanta::exporting {
namespace {

// Fills w*h*4 bytes with i*7 + i/13, truncated to a byte, so that a swapped channel or wrong row
// stride changes the decoded bytes; for example, i = 13 gives 91 + 1 = 92. std::size_t{w} widens
// before the multiply, so the product is taken in size_t.
render::Bitmap gradient(std::uint32_t w, std::uint32_t h) {
  render::Bitmap b{std::vector<std::uint8_t>(std::size_t{w} * h * 4), w, h};
  for (std::size_t i = 0; i < b.data.size(); ++i) b.data[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  return b;
}

// Skips the 8-byte signature, then reads each chunk's big-endian length and 4-byte type and jumps
// 12 + length (length, type and CRC fields plus the data). A 13-byte IHDR at offset 8 moves the
// cursor to 33. The walk stops once fewer than 8 bytes remain.
std::vector<std::string> chunk_names(const std::vector<std::uint8_t>& png) {
  std::vector<std::string> names;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    names.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
    at += 12 + length;
  }
  return names;
}

TEST(EncodePng, DecodesToTheSameBytesWithOnlyCriticalChunks) {
  const render::Bitmap bitmap = gradient(37, 5);
  const auto png = encode_png(bitmap);
  ASSERT_TRUE(png);

  // Only critical chunks may appear: IHDR first, IEND last, and nothing but IDAT between them.
  auto names = chunk_names(*png);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "IHDR");
  EXPECT_EQ(names.back(), "IEND");
  for (std::size_t i = 1; i + 1 < names.size(); ++i) EXPECT_EQ(names[i], "IDAT");

  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png->data(), png->size());
  spng_ihdr ihdr{};
  ASSERT_EQ(spng_get_ihdr(ctx, &ihdr), 0);
  EXPECT_EQ(ihdr.width, 37u);
  EXPECT_EQ(ihdr.height, 5u);
  EXPECT_EQ(ihdr.bit_depth, 8);
  EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
  EXPECT_EQ(ihdr.interlace_method, 0);
  std::vector<std::uint8_t> decoded(bitmap.data.size());
  ASSERT_EQ(spng_decode_image(ctx, decoded.data(), decoded.size(), SPNG_FMT_RGBA8, 0), 0);
  spng_ctx_free(ctx);
  EXPECT_EQ(decoded, bitmap.data);
}

// A zero width or height fails as a header error even when the byte count would match. 1x2 needs
// exactly 8 bytes, so both 7 and 9 fail the size check.
TEST(EncodePng, BrokenBitmapsAreInternalFailures) {
  EXPECT_EQ(encode_png(render::Bitmap{{}, 0, 1}).error(), "valid PNG header");
  EXPECT_EQ(encode_png(render::Bitmap{std::vector<std::uint8_t>(4), 1, 0}).error(), "valid PNG header");
  EXPECT_EQ(encode_png(render::Bitmap{std::vector<std::uint8_t>(7), 1, 2}).error(), "rgba matches width*height*4");
  EXPECT_EQ(encode_png(render::Bitmap{std::vector<std::uint8_t>(9), 1, 2}).error(), "rgba matches width*height*4");
}

TEST(WriteFile, CreatesTruncatesAndReportsTheSystemError) {
  const auto path = std::filesystem::temp_directory_path() / "morvanta-write-test.bin";
  ASSERT_TRUE(write_file(path, {1, 2, 3, 4, 5}));
  // Rewriting with one byte must leave a one-byte file, which shows that an existing file is
  // truncated rather than overwritten in place.
  ASSERT_TRUE(write_file(path, {9}));
  EXPECT_EQ(std::filesystem::file_size(path), 1u);
  std::filesystem::remove(path);

  // The message is the system's error text followed by "(os error N)". /dev/full opens but fails
  // on write, so this also covers a failure after the open.
  EXPECT_EQ(write_file("/nonexistent-dir/x.png", {1}).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(write_file("/tmp", {1}).error(), "Is a directory (os error 21)");
  EXPECT_EQ(write_file("/dev/full", {1}).error(), "No space left on device (os error 28)");
}

}  // namespace
}  // namespace morvanta::exporting
