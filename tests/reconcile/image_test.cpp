/*
 * Tests `image_pixels`, which reads a PNG or JPEG path into shared pixels with a width, a height
 * and premultiplied RGBA bytes, or else returns a worded error. The fixtures cover the different
 * pixel layouts, and a per-process scratch folder holds made-up files: truncated ones, a FIFO, a
 * folder and a path that is never written. The last tests check that a successful load is kept for
 * its path while a failure is not, and that loads from several threads compare equal.
 */
#include "reconcile/image.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../glyph/on_threads.hpp"
#include "core/quoted.hpp"

namespace morvanta::reconcile {
namespace {

namespace fs = std::filesystem;

// The folder of fixture images, taken from the MORVANTA_MEDIA_FIXTURES macro.
const std::string fixtures = MORVANTA_MEDIA_FIXTURES;

std::string fixture(const std::string& name) { return fixtures + "/" + name; }

// Reads the whole file into a string. If the file cannot be opened the stream fails and the string
// comes back empty.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A scratch folder of this test process, removed at the end.
class ScratchDir {
 public:
  // The folder name carries the process id, so test processes running side by side each get their
  // own. create_directories leaves a folder that already exists in place.
  ScratchDir() : path_(fs::temp_directory_path() / ("morvanta-image-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  // Removes the folder and everything written into it, including the FIFO and the subfolder.
  ~ScratchDir() { fs::remove_all(path_); }
  // Writes the bytes to a new file in the folder and returns its path.
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string path = (path_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Only builds the path and creates nothing; it is used for missing files and for paths made by
  // mkfifo or create_directories.
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// With an empty reason this is the exact prefix that the cut-file checks compare against.
std::string image_message(const std::string& path, const std::string& reason) {
  return "could not read the image " + core::quoted(path) + ": " + reason;
}

// Premultiplying scales colour by alpha, so the palette's transparent entry comes out with every
// channel zero.
TEST(ImagePixels, DecodesEveryLayoutToPremultipliedRgba) {
  const struct {
    const char* file;
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgba;
  } cases[] = {
      {"grey_alpha.png", 1, 1, {100, 100, 100, 128}},
      // The palette's second entry is transparent through the tRNS chunk.
      {"palette_trns.png", 2, 1, {255, 0, 0, 255, 0, 0, 0, 0}},
      {"grey16.png", 2, 1, {0xAB, 0xAB, 0xAB, 255, 0x01, 0x01, 0x01, 255}},
  };
  for (const auto& c : cases) {
    const auto got = image_pixels(fixture(c.file));
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ((*got)->width, c.width) << c.file;
    EXPECT_EQ((*got)->height, c.height) << c.file;
    EXPECT_EQ((*got)->data, c.rgba) << c.file;
  }
}

// A grey JPEG expands to three equal channels with full alpha on every pixel. The colour check
// allows a tolerance of 3 because JPEG decoding is lossy.
TEST(ImagePixels, DecodesGreyAndColourJpegsOpaque) {
  const auto grey = image_pixels(fixture("grey.jpg"));
  ASSERT_TRUE(grey) << grey.error();
  EXPECT_EQ((*grey)->width, 8u);
  EXPECT_EQ((*grey)->height, 8u);
  for (std::size_t i = 0; i < (*grey)->data.size(); i += 4) {
    EXPECT_EQ((*grey)->data[i], 77);
    EXPECT_EQ((*grey)->data[i + 1], 77);
    EXPECT_EQ((*grey)->data[i + 2], 77);
    EXPECT_EQ((*grey)->data[i + 3], 255);
  }
  const auto red = image_pixels(fixture("red.jpg"));
  ASSERT_TRUE(red) << red.error();
  EXPECT_EQ((*red)->width, 16u);
  EXPECT_EQ((*red)->height, 8u);
  // Four bytes per pixel, 16 × 8 pixels.
  ASSERT_EQ((*red)->data.size(), 16u * 8u * 4u);
  EXPECT_NEAR((*red)->data[0], 250, 3);
  EXPECT_NEAR((*red)->data[1], 10, 3);
  EXPECT_EQ((*red)->data[3], 255);
}

// Unrecognised content gets the "not a PNG or a JPEG" wording without the `image_message` wrapper.
// Failures to open the file, and size or format limits, are wrapped in it.
TEST(ImagePixels, RefusesBadInputWithTheUsersMessage) {
  const ScratchDir scratch;
  const std::string png = bytes_of(fixture("palette_trns.png"));
  const std::string jpeg = bytes_of(fixture("red.jpg"));
  const std::string limit =
      " pixels — Morvanta draws images of at most 32767 pixels a side and 100 megapixels";
  ::mkfifo(scratch.path("pipe.png").c_str(), 0600);
  // A folder whose name ends in .png, so the extension alone cannot make it pass.
  fs::create_directories(scratch.path("folder.png"));
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {fixture("notes.png"),
       core::quoted(fixture("notes.png")) + " is not a PNG or a JPEG — those are the two Morvanta reads"},
      {scratch.file("short.jpg", "\xFF"),
       core::quoted(scratch.path("short.jpg")) + " is not a PNG or a JPEG — those are the two Morvanta reads"},
      {fixture("cmyk.jpg"), image_message(fixture("cmyk.jpg"), "unsupported JPEG pixel format CMYK32")},
      {fixture("huge.png"), image_message(fixture("huge.png"), "the image is 100000 × 100000" + limit)},
      {fixture("huge.jpg"), image_message(fixture("huge.jpg"), "the image is 60000 × 60000" + limit)},
      {scratch.path("missing.png"),
       image_message(scratch.path("missing.png"), "No such file or directory (os error 2)")},
      {scratch.path("folder.png"), image_message(scratch.path("folder.png"), "Is a directory (os error 21)")},
      // Nobody writes into the FIFO: reading it would wait for ever.
      {scratch.path("pipe.png"), image_message(scratch.path("pipe.png"), "not a regular file")},
      {std::string("a\0b.png", 7), image_message(std::string("a\0b.png", 7), "Invalid argument (os error 22)")},
  };
  // Each case must fail, and its message must match exactly.
  for (const auto& c : cases) {
    const auto got = image_pixels(c.path);
    ASSERT_FALSE(got) << c.path;
    EXPECT_EQ(got.error(), c.message);
  }
  // Cut files fail inside the image message with the decoder's own text.
  for (const std::string& path : {scratch.file("cut.png", png.substr(0, png.size() - 20)),
                                  scratch.file("cut.jpg", jpeg.substr(0, jpeg.size() / 2)),
                                  scratch.file("header.png", png.substr(0, 12))}) {
    // Only the prefix is fixed here, since the rest is the decoder's own text. That text must not
    // be empty.
    const auto got = image_pixels(path);
    ASSERT_FALSE(got) << path;
    const std::string prefix = image_message(path, "");
    EXPECT_EQ(got.error().substr(0, prefix.size()), prefix);
    EXPECT_GT(got.error().size(), prefix.size()) << got.error();
  }
}

// The first call fails because the file is absent, and that failure is not kept, so the same path
// loads once the file is written.
TEST(ImagePixels, KeepsSuccessesOnlyAndSharesThem) {
  const ScratchDir scratch;
  const std::string path = scratch.path("late.png");
  EXPECT_FALSE(image_pixels(path));
  scratch.file("late.png", bytes_of(fixture("grey_alpha.png")));
  const auto first = image_pixels(path);
  ASSERT_TRUE(first) << first.error();
  // Once loaded, the file may change or vanish: the first form stays.
  fs::remove(path);
  // After the file is removed, the kept result is still returned with equal pixels.
  const auto again = image_pixels(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
}

TEST(ImagePixels, ThreadsLoadingAtOnceGetEqualValues) {
  const ScratchDir scratch;
  const std::string path = scratch.file("shared.jpg", bytes_of(fixture("red.jpg")));
  // Many simultaneous loads of one path must agree. Results are compared by pixel value through
  // the double dereference.
  const auto results = testing_support::results_on_threads(8, 4, [&] { return image_pixels(path); });
  for (const auto& got : results) {
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(**got, **results.front());
  }
}

}  // namespace
}  // namespace morvanta::reconcile
