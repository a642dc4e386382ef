/*
 * Reads image files into premultiplied RGBA Pixels, choosing the PNG or JPEG decoder from the
 * file's leading bytes. Sizes beyond image_side_limit and image_pixel_limit are refused from the
 * header, before any pixel memory is allocated. Results are kept per path text in a process-wide
 * MediaCache. image_pixels is the entry point; load_image reads the file, dispatches to a decoder
 * and prefixes decoder errors with the quoted path to form the message the user sees.
 */
#include "reconcile/image.hpp"

#include <spng.h>
#include <turbojpeg.h>

#include <memory>
#include <string>
#include <utility>

#include "core/quoted.hpp"
#include "reconcile/media_cache.hpp"
#include "system/file.hpp"

namespace morvanta::reconcile {

namespace {

// These deleters let unique_ptr free the decoder contexts on every return, including the early
// failures.
struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct TjFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// Checked on the header, before the pixels are allocated: a small file may claim any size.
core::Result<void> within_limits(std::uint64_t width, std::uint64_t height) {
  // The product is taken in 64 bits. For example, 20000 × 6000 passes both side checks but has
  // 120,000,000 pixels, which is refused.
  if (width <= image_side_limit && height <= image_side_limit && width * height <= image_pixel_limit) return {};
  return std::unexpected("the image is " + std::to_string(width) + " × " + std::to_string(height) +
                         " pixels — Morvanta draws images of at most " + std::to_string(image_side_limit) +
                         " pixels a side and " + std::to_string(image_pixel_limit / 1'000'000) + " megapixels");
}

// c × a / 255 rounded, for every pixel that is not opaque.
void premultiply(std::vector<std::uint8_t>& rgba) {
  // The `i + 3 < size` test stops before any trailing partial pixel. For example, c = 200 and a =
  // 128 give (25600 + 127) / 255 = 100, and a = 0 zeroes all three channels.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
  }
}

bool starts_with(std::string_view bytes, std::string_view magic) { return bytes.starts_with(magic); }

MediaCache<core::Pixels>& images() {
  static MediaCache<core::Pixels> cache;
  return cache;
}

core::Result<core::Pixels> load_image(std::string_view path) {
  const std::string name(path);
  const auto bytes = system::read_file(name);
  if (!bytes) return std::unexpected("could not read the image " + core::quoted(path) + ": " + bytes.error());
  core::Result<core::Pixels> decoded;
  // Only the first bytes choose the decoder; the file's name and extension are not looked at.
  if (starts_with(*bytes, "\x89PNG")) {
    decoded = decode_png(*bytes);
  } else if (starts_with(*bytes, "\xFF\xD8")) {
    decoded = decode_jpeg(*bytes);
  } else {
    return std::unexpected(core::quoted(path) + " is not a PNG or a JPEG — those are the two Morvanta reads");
  }
  // The decoder's own text is prefixed with the quoted path.
  if (!decoded) return std::unexpected("could not read the image " + core::quoted(path) + ": " + decoded.error());
  return decoded;
}

}  // namespace

core::Result<core::Pixels> decode_png(std::string_view bytes) {
  const std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return std::unexpected(spng_strerror(SPNG_EMEM));
  if (const int e = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return std::unexpected(spng_strerror(e));
  spng_ihdr header{};
  if (const int e = spng_get_ihdr(ctx.get(), &header)) return std::unexpected(spng_strerror(e));
  // The header is read and checked before spng_decoded_image_size and the resize below, so an
  // oversized claim allocates nothing.
  if (auto ok = within_limits(header.width, header.height); !ok) return std::unexpected(std::move(ok.error()));
  // RGBA8 output expands palettes and low bit depths, reduces 16-bit samples, turns grey into
  // equal red, green and blue, and takes alpha from the transparency chunk (opaque without one).
  std::size_t size = 0;
  if (const int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return std::unexpected(spng_strerror(e));
  core::Pixels pixels;
  pixels.data.resize(size);
  if (const int e = spng_decode_image(ctx.get(), pixels.data.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
    return std::unexpected(spng_strerror(e));
  }
  // Alpha from the PNG arrives unmultiplied and is multiplied in here.
  premultiply(pixels.data);
  pixels.width = header.width;
  pixels.height = header.height;
  return pixels;
}

core::Result<core::Pixels> decode_jpeg(std::string_view bytes) {
  const std::unique_ptr<void, TjFree> tj(tjInitDecompress());
  // Without a handle, the error text comes from the library's global state.
  if (!tj) return std::unexpected(tjGetErrorStr2(nullptr));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj.get(), data, bytes.size(), &width, &height, &subsampling, &colourspace) != 0) {
    return std::unexpected(tjGetErrorStr2(tj.get()));
  }
  if (width <= 0 || height <= 0) return std::unexpected("no JPEG header");
  // CMYK and YCCK files are refused before decoding, since only RGBA output is produced.
  if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) return std::unexpected("unsupported JPEG pixel format CMYK32");
  if (auto ok = within_limits(width, height); !ok) return std::unexpected(std::move(ok.error()));
  core::Pixels pixels;
  pixels.width = static_cast<std::uint32_t>(width);
  pixels.height = static_cast<std::uint32_t>(height);
  // Size is four bytes a pixel, computed in std::size_t. Within the limits this is at most
  // 400,000,000 bytes.
  pixels.data.resize(std::size_t{pixels.width} * pixels.height * 4);
  // Grey and colour both come out as RGBA with alpha 255, already premultiplied. A truncated
  // or damaged file is a failure, not a partly grey picture.
  if (tjDecompress2(tj.get(), data, bytes.size(), pixels.data.data(), width, 0, height, TJPF_RGBA,
                    TJFLAG_STOPONWARNING) != 0) {
    // Because of TJFLAG_STOPONWARNING, a warning fails here too, not only a fatal error.
    return std::unexpected(tjGetErrorStr2(tj.get()));
  }
  return pixels;
}

// load_image runs only when the cache has no entry for this exact path text.
core::Result<core::SharedPixels> image_pixels(std::string_view path) { return images().get(path, load_image); }

}  // namespace morvanta::reconcile
