/*
 * Encodes a bitmap to PNG bytes in memory with libspng, and writes bytes to a file through plain
 * POSIX calls. encode_png checks the bitmap's size and data length before encoding, then copies
 * the library's buffer into a vector. write_file loops until every byte is written and also
 * reports a failed close.
 */
#include "export/png.hpp"

#include <fcntl.h>
#include <spng.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "system/os_error.hpp"

namespace morvanta::exporting {
namespace {

struct ContextDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

core::Result<std::vector<std::uint8_t>> encode_png(const render::Bitmap& bitmap) {
  // ContextDeleter frees the context on every return path.
  std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return std::unexpected("valid PNG header");
  // Encoding to a buffer is what lets spng_get_png_buffer hand the bytes back below.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 6);
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);

  spng_ihdr ihdr{};
  ihdr.width = bitmap.width;
  ihdr.height = bitmap.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  ihdr.interlace_method = SPNG_INTERLACE_NONE;
  // A zero side is refused here instead of being passed to the library.
  if (bitmap.width == 0 || bitmap.height == 0 || spng_set_ihdr(ctx.get(), &ihdr) != 0)
    return std::unexpected("valid PNG header");
  // There are four bytes per pixel, so a 2x3 bitmap must hold exactly 24.
  if (bitmap.data.size() != std::size_t{bitmap.width} * bitmap.height * 4)
    return std::unexpected("rgba matches width*height*4");
  if (spng_encode_image(ctx.get(), bitmap.data.data(), bitmap.data.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return std::unexpected("rgba matches width*height*4");

  std::size_t size = 0;
  int error = 0;
  // The caller owns the buffer once it is taken, so it is released with std::free after being
  // copied.
  std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(ctx.get(), &size, &error), &std::free);
  if (!png || error != 0) return std::unexpected("flush PNG");
  const auto* bytes = static_cast<const std::uint8_t*>(png.get());
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

core::Result<void> write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The system would read the name only up to a NUL and write some other file.
  if (path.find('\0') != std::string::npos) return std::unexpected(system::os_error_text(EINVAL));
  // O_CLOEXEC keeps the descriptor out of processes spawned later, and the umask narrows the 0666
  // mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(system::os_error_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved first, because close can overwrite it.
      const int error = errno;
      ::close(fd);
      return std::unexpected(system::os_error_text(error));
    }
    done += static_cast<std::size_t>(n);
  }
  // A full disk can surface only when the file is closed.
  if (::close(fd) != 0) return std::unexpected(system::os_error_text(errno));
  return {};
}

}  // namespace morvanta::exporting
