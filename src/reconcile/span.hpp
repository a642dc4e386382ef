#pragma once
// An item's own window of a transition: outside it the item holds its start or end state.
#include <optional>
#include <string>

#include "core/records.hpp"
#include "core/scene.hpp"

namespace morvanta::reconcile {

// The message for a span that is not 0 ≤ start ≤ end ≤ 1 (NaN included); none when it is.
std::optional<std::string> span_error(const core::Span& span, const std::string& item);

// The transition's progress t as seen inside the window: 0 before it, 1 after it, linear in
// between; a window of no length switches at its start.
float progress_within(const core::Span& span, float t);

// Makes every animated value of the primitive run over the window instead of the whole
// transition, so eased values ease within it.
void retime(core::Primitive& primitive, const core::Span& span);

}  // namespace morvanta::reconcile
