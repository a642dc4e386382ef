#include "reconcile/transition.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "reconcile/primitives.hpp"

namespace morvanta::reconcile {

namespace {

using core::Shape;
using NameMap = std::unordered_map<std::string_view, const Shape*>;

// When names repeat, the last shape of that name is the one kept.
NameMap name_map(const core::SceneShapes& shapes) {
  NameMap map;
  map.reserve(shapes.size());
  for (const Shape& shape : shapes) map.insert_or_assign(shape.item, &shape);
  return map;
}

const Shape* find(const NameMap& map, std::string_view name) {
  const auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

Shape faded(const Shape& shape) {
  Shape copy = shape;
  copy.opacity = 0;
  return copy;
}

// A leaving item has no shape in the later scene, so no span or motion of its own there: the
// ones its earlier shape carries belonged to the transition before.
Shape leaving(const Shape& shape) {
  Shape copy = faded(shape);
  copy.span.reset();
  copy.motion.reset();
  return copy;
}

// The drawing order: one entry per shape of both scenes, by layer and then by name byte-wise.
// A name that still shows up more than once (its layer changed, or a scene repeats it) is
// drawn once, at its last position: drawing the same item twice would double a translucent
// item's opacity, and the last position is where an opaque one would be seen anyway.
std::vector<const Shape*> drawing_order(const core::SceneShapes& previous, const core::SceneShapes& next) {
  std::vector<const Shape*> entries;
  entries.reserve(previous.size() + next.size());
  for (const Shape& shape : next) entries.push_back(&shape);
  for (const Shape& shape : previous) entries.push_back(&shape);
  std::stable_sort(entries.begin(), entries.end(), [](const Shape* a, const Shape* b) {
    if (a->layer != b->layer) return a->layer < b->layer;
    return std::string_view(a->item) < std::string_view(b->item);
  });
  std::unordered_set<std::string_view> seen;
  seen.reserve(entries.size());
  std::vector<const Shape*> order;
  order.reserve(entries.size());
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (seen.insert((*it)->item).second) order.push_back(*it);
  }
  std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace

core::Result<core::Scene> build_segment(const core::SceneShapes& previous, const core::SceneShapes& next,
                                        const std::vector<core::MotionRule>& rules) {
  const NameMap before = name_map(previous);
  const NameMap after = name_map(next);
  core::Scene scene;
  for (const Shape* entry : drawing_order(previous, next)) {
    const Shape* from = find(before, entry->item);
    const Shape* to = find(after, entry->item);
    auto built = from && to ? primitives(*from, *to, rules)
                 : to       ? primitives(faded(*to), *to, rules)
                            : primitives(*from, leaving(*from), rules);
    if (!built) return std::unexpected(std::move(built.error()));
    for (core::Primitive& primitive : *built) scene.nodes.emplace_back(std::move(primitive));
  }
  return scene;
}

}  // namespace morvanta::reconcile
