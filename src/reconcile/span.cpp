/*
 * Checks an item's window within a transition and retimes a primitive so its animated values run
 * inside that window. retime wraps each non-constant value of the geometry, transform and paint in
 * a function that maps transition time through progress_within before sampling the original value.
 */
#include "reconcile/span.hpp"

#include <type_traits>
#include <utility>

#include "core/quoted.hpp"

namespace morvanta::reconcile {

namespace {

template <class T>
void retime(core::Animated<T>& value, const core::Span& span) {
  if (value.still()) return;  // the same in any window: not worth a call per frame
  // The old value moves into the closure, so each retimed value owns its original; retiming a
  // primitive twice nests one window inside the other.
  value = core::Animated<T>::from_fn(
      [inner = std::move(value), span](float t) { return inner.at(progress_within(span, t)); });
}

void retime(core::Geometry& geometry, const core::Span& span) {
  std::visit(
      [&span](auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, core::geometry::Circle>) {
          retime(g.radius, span);
        } else if constexpr (std::is_same_v<G, core::geometry::Path>) {
          retime(g.path, span);
        } else if constexpr (std::is_same_v<G, core::geometry::Text>) {
          retime(g.content, span);
          retime(g.size, span);
        } else {  // Rect and Image
          retime(g.width, span);
          retime(g.height, span);
        }
      },
      geometry);
}

}  // namespace

std::optional<std::string> span_error(const core::Span& span, const std::string& item) {
  // Written so that NaN fails every comparison and is refused.
  if (span.start >= 0 && span.start <= span.end && span.end <= 1) return std::nullopt;
  return "span (" + core::shortest(span.start) + ", " + core::shortest(span.end) + ") on item " +
         core::quoted(item) + " — give 0 ≤ start ≤ end ≤ 1";
}

float progress_within(const core::Span& span, float t) {
  // A window of no length, or an inverted one, is a step: span (0.5, 0.5) gives 0 at t = 0.4 and 1
  // at t = 0.5.
  if (span.end <= span.start) return t < span.start ? 0.0f : 1.0f;
  // Example: span (0.2, 0.6) at t = 0.5 gives u = 0.3 / 0.4 = 0.75; t = 0.1 gives a negative u,
  // which is clamped to 0.
  const float u = (t - span.start) / (span.end - span.start);
  return u < 0 ? 0.0f : u > 1 ? 1.0f : u;
}

void retime(core::Primitive& primitive, const core::Span& span) {
  retime(primitive.geometry, span);
  core::Transform& transform = primitive.transform;
  retime(transform.pos, span);
  retime(transform.scale, span);
  retime(transform.rotate, span);
  retime(transform.opacity, span);
  retime(primitive.paint, span);
}

}  // namespace morvanta::reconcile
