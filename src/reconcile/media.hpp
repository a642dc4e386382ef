#pragma once
// Formula, SVG and image items: the two places where their loaded content enters.
#include <optional>
#include <vector>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "reconcile/kind.hpp"
#include "reconcile/primitives.hpp"

namespace morvanta::reconcile {

// Width and height of the item's box for the camera; none when its content cannot be
// loaded, and the camera then counts the item as the point (x, y).
std::optional<core::Vec2> media_extent(const core::Shape& shape, const kind::Formula& formula);
std::optional<core::Vec2> media_extent(const core::Shape& shape, const kind::Svg& svg);
std::optional<core::Vec2> media_extent(const core::Shape& shape, const kind::Image& image);

// The primitives of a formula, SVG or image item with the shared values already animated;
// the content shown is the earlier scene's, except in a formula's morph into the later one.
core::Result<std::vector<core::Primitive>> media_primitives(const kind::Formula& formula, const kind::Formula& later,
                                                            const core::Shape& from, const core::Shape& to,
                                                            const ItemAnimation& item);
core::Result<std::vector<core::Primitive>> media_primitives(const kind::Svg& svg, const core::Shape& from,
                                                            const core::Shape& to, const ItemAnimation& item);
core::Result<std::vector<core::Primitive>> media_primitives(const kind::Image& image, const core::Shape& from,
                                                            const core::Shape& to, const ItemAnimation& item);

}  // namespace morvanta::reconcile
