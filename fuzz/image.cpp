// PNG and JPEG decoding through our wrappers: any bytes decode to premultiplied RGBA of the
// stated size within the limits, or are refused with the decoder's message.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "reconcile/image.hpp"

namespace {

using namespace morvanta;

void check(const core::Result<core::Pixels>& decoded) {
  if (!decoded) {
    if (decoded.error().empty()) std::abort();
    return;
  }
  const core::Pixels& p = *decoded;
  if (p.width == 0 || p.height == 0 || p.width > reconcile::image_side_limit || p.height > reconcile::image_side_limit ||
      std::uint64_t{p.width} * p.height > reconcile::image_pixel_limit ||
      p.data.size() != std::size_t{p.width} * p.height * 4)
    std::abort();
  for (std::size_t i = 0; i < p.data.size(); i += 4)
    if (p.data[i] > p.data[i + 3] || p.data[i + 1] > p.data[i + 3] || p.data[i + 2] > p.data[i + 3]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(reconcile::decode_png(bytes));
  check(reconcile::decode_jpeg(bytes));
  return 0;
}
