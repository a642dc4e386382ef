/*
 * Converts premultiplied RGBA pixels into cairo ARGB32 words and hands out cairo surfaces over
 * them. shared_argb keeps a process-wide list of weak references under a mutex, so pixels
 * converted at one size are reused by every thread while anyone holds the image. Each ImageCache
 * keeps its own short list of entries, each holding the image and a surface over it; entries go
 * when their pixels are freed, or the oldest when the list is full.
 */
#include "render/image_cache.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>

namespace morvanta::render {
namespace {

// Owner equality: a Pixels freed and another allocated at its address never match.
bool same_owner(const std::weak_ptr<const core::Pixels>& a, const core::SharedPixels& b) {
  // Neither owner ordered before the other means both share one control block.
  return !a.owner_before(b) && !b.owner_before(a);
}

// Pixels are premultiplied RGBA bytes. Null when cairo refuses the size.
std::shared_ptr<const ArgbImage> convert(const core::Pixels& pixels, int width, int height) {
  // The words are written width × 4 bytes apart, so a stride that cairo pads would not match them.
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != std::int64_t{width} * 4) return nullptr;
  auto image = std::make_shared<ArgbImage>();
  const std::size_t count = std::size_t(width) * std::size_t(height);
  image->words = ArgbImage::allocate(width, height);
  if (!image->words) return nullptr;
  image->width = width, image->height = height;
  // A surface made only to learn whether cairo accepts this size; it is destroyed on return.
  const SurfacePtr probe(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->words.get()),
                                                             CAIRO_FORMAT_ARGB32, width, height, width * 4));
  if (cairo_surface_status(probe.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  const std::uint8_t* src = pixels.data.data();
  std::uint32_t* dst = image->words.get();
  // The AND of every alpha stays 0xff only if each pixel is opaque; no pixels at all also counts
  // as opaque.
  std::uint8_t alphas = 0xff;
  for (std::size_t i = 0; i < count; ++i, src += 4) {
    // Bytes R, G, B, A become the word A<<24 | R<<16 | G<<8 | B, the native-endian layout cairo's
    // ARGB32 reads.
    dst[i] = (std::uint32_t{src[3]} << 24) | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    alphas &= src[3];
  }
  image->opaque = alphas == 0xff;
  return image;
}

}  // namespace

std::unique_ptr<std::uint32_t[], ArgbImage::Free> ArgbImage::allocate(int width, int height) {
  // 2 MiB. aligned_alloc wants a size that is a multiple of the alignment, so 3 MiB is rounded to
  // 4 MiB.
  constexpr std::size_t huge = std::size_t{2} << 20;
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
  if (bytes < huge) return std::unique_ptr<std::uint32_t[], Free>(static_cast<std::uint32_t*>(std::malloc(bytes)));
  const std::size_t rounded = (bytes + huge - 1) / huge * huge;
  auto* words = static_cast<std::uint32_t*>(std::aligned_alloc(huge, rounded));
  if (words) madvise(words, rounded, MADV_HUGEPAGE);  // a hint: refused, the pages are small
  return std::unique_ptr<std::uint32_t[], Free>(words);
}

std::shared_ptr<const ArgbImage> shared_argb(const core::SharedPixels& pixels, int width, int height) {
  struct Made {
    std::weak_ptr<const core::Pixels> pixels;
    int width = 0, height = 0;
    std::weak_ptr<const ArgbImage> image;
  };
  static std::mutex lock;
  static std::vector<Made> made;
  // Converting under the lock makes a thread asking for an image being converted wait for
  // it rather than convert it again.
  const std::lock_guard hold(lock);
  // Drops entries whose pixels or image no one holds any longer, so the list only names living
  // images.
  std::erase_if(made, [](const Made& m) { return m.pixels.expired() || m.image.expired(); });
  for (const Made& m : made)
    if (same_owner(m.pixels, pixels) && m.width == width && m.height == height)
      if (auto image = m.image.lock()) return image;
  auto image = convert(*pixels, width, height);
  if (image) made.push_back({pixels, width, height, image});
  return image;
}

ImageCache::Found ImageCache::find(const core::SharedPixels& pixels, int width, int height) {
  // An entry's pixels are held weakly; once freed, its image and surface go too.
  std::erase_if(entries_, [](const Entry& e) { return e.pixels.expired(); });
  const auto same = [&](const Entry& e) {
    return same_owner(e.pixels, pixels) && e.width == width && e.height == height;
  };
  if (const auto it = std::find_if(entries_.begin(), entries_.end(), same); it != entries_.end())
    return {it->image.get(), it->surface.get()};
  std::shared_ptr<const ArgbImage> image = shared_argb(pixels, width, height);
  if (!image) return {};
  // Cairo only reads a source surface, so the shared words are never written through it.
  SurfacePtr surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image->words.get())), CAIRO_FORMAT_ARGB32, width,
      height, width * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  // The oldest entry goes first, however recently it was found.
  if (entries_.size() == capacity) entries_.erase(entries_.begin());
  entries_.push_back({pixels, width, height, std::move(image), std::move(surface)});
  // These pointers stay valid only until a later find erases the entry.
  return {entries_.back().image.get(), entries_.back().surface.get()};
}

}  // namespace morvanta::render
