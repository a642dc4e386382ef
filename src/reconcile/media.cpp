#include "reconcile/media.hpp"

namespace morvanta::reconcile {

// Content loading is not wired in yet: every media item measures as a point and draws nothing.

std::optional<core::Vec2> media_extent(const core::Shape&, const kind::Formula&) { return std::nullopt; }
std::optional<core::Vec2> media_extent(const core::Shape&, const kind::Svg&) { return std::nullopt; }
std::optional<core::Vec2> media_extent(const core::Shape&, const kind::Image&) { return std::nullopt; }

core::Result<std::vector<core::Primitive>> media_primitives(const kind::Formula&, const core::Shape&,
                                                            const core::Shape&, const ItemAnimation&) {
  return std::vector<core::Primitive>{};
}
core::Result<std::vector<core::Primitive>> media_primitives(const kind::Svg&, const core::Shape&, const core::Shape&,
                                                            const ItemAnimation&) {
  return std::vector<core::Primitive>{};
}
core::Result<std::vector<core::Primitive>> media_primitives(const kind::Image&, const core::Shape&,
                                                            const core::Shape&, const ItemAnimation&) {
  return std::vector<core::Primitive>{};
}

}  // namespace morvanta::reconcile
