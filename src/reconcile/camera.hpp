#pragma once
// The camera of one scene: zoom onto the focused items, leaving fixed items in place.
#include <optional>

#include "core/records.hpp"
#include "core/value.hpp"
#include "reconcile/kind.hpp"

namespace morvanta::reconcile {

// Maps the shapes so the box around the focused items is centred in the width x height frame
// and, zooming in only, fills it.
core::Result<SceneItems> framed_items(SceneItems items, const std::optional<core::Focus>& focus, float width,
                                      float height);

// The same for shapes not decoded yet; an unknown kind fails with its message.
core::Result<core::SceneShapes> framed(core::SceneShapes shapes, const std::optional<core::Focus>& focus,
                                       float width, float height);

}  // namespace morvanta::reconcile
