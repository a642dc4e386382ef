#include "reconcile/transition.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/quoted.hpp"
#include "reconcile/primitives.hpp"

namespace morvanta::reconcile {

namespace {

using NameMap = std::unordered_map<std::string_view, const Item*>;

// When names repeat, the last shape of that name is the one kept.
NameMap name_map(const SceneItems& items) {
  NameMap map;
  map.reserve(items.size());
  for (const Item& item : items) map.insert_or_assign(item.shape.item, &item);
  return map;
}

const Item* find(const NameMap& map, std::string_view name) {
  const auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

Item faded(const Item& item) {
  Item copy = item;
  copy.shape.opacity = 0;
  return copy;
}

// A leaving item has no shape in the later scene, so no span, motion or along of its own there:
// the ones its earlier shape carries belonged to the transition before.
Item leaving(const Item& item) {
  Item copy = faded(item);
  copy.shape.span.reset();
  copy.shape.motion.reset();
  copy.shape.end_motion.reset();
  copy.shape.along.reset();
  return copy;
}

// The drawing order: one entry per shape of both scenes, by layer and then by name byte-wise.
// A name that still shows up more than once (its layer changed, or a scene repeats it) is
// drawn once, at its last position: drawing the same item twice would double a translucent
// item's opacity, and the last position is where an opaque one would be seen anyway.
std::vector<const core::Shape*> drawing_order(const SceneItems& previous, const SceneItems& next) {
  std::vector<const core::Shape*> entries;
  entries.reserve(previous.size() + next.size());
  for (const Item& item : next) entries.push_back(&item.shape);
  for (const Item& item : previous) entries.push_back(&item.shape);
  std::stable_sort(entries.begin(), entries.end(), [](const core::Shape* a, const core::Shape* b) {
    if (a->layer != b->layer) return a->layer < b->layer;
    return std::string_view(a->item) < std::string_view(b->item);
  });
  std::unordered_set<std::string_view> seen;
  seen.reserve(entries.size());
  std::vector<const core::Shape*> order;
  order.reserve(entries.size());
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (seen.insert((*it)->item).second) order.push_back(*it);
  }
  std::reverse(order.begin(), order.end());
  return order;
}

// An entering formula whose morph names an item of the earlier scene starts from that item's
// glyphs; none when it names no other item.
core::Result<const Item*> morph_source(const NameMap& before, const Item& entering) {
  const auto& morph = entering.shape.morph;
  if (!morph || morph->from.empty() || morph->from == entering.shape.item) return nullptr;
  const Item* source = find(before, morph->from);
  const auto advice = " — name a formula item of the scene before";
  if (!source) {
    return std::unexpected("item " + core::quoted(entering.shape.item) + " morphs from " +
                           core::quoted(morph->from) + ", which the scene before does not have" + advice);
  }
  if (!std::holds_alternative<kind::Formula>(source->kind) || !std::holds_alternative<kind::Formula>(entering.kind)) {
    return std::unexpected("item " + core::quoted(entering.shape.item) + " morphs from " +
                           core::quoted(morph->from) + ", but only formulas morph" + advice);
  }
  return source;
}

}  // namespace

core::Result<core::Scene> build_segment_items(const SceneItems& previous, const SceneItems& next,
                                              const std::vector<core::MotionRule>& rules) {
  const NameMap before = name_map(previous);
  const NameMap after = name_map(next);
  core::Scene scene;
  for (const core::Shape* entry : drawing_order(previous, next)) {
    const Item* from = find(before, entry->item);
    const Item* to = find(after, entry->item);
    if (to && !from) {
      auto source = morph_source(before, *to);
      if (!source) return std::unexpected(std::move(source.error()));
      from = *source;
    }
    auto built = from && to ? primitives(*from, *to, rules)
                 : to       ? primitives(faded(*to), *to, rules)
                            : primitives(*from, leaving(*from), rules);
    if (!built) return std::unexpected(std::move(built.error()));
    for (core::Primitive& primitive : *built) scene.nodes.emplace_back(std::move(primitive));
  }
  // A long video holds every event's scene at once: none keeps room it does not use.
  scene.nodes.shrink_to_fit();
  return scene;
}

core::Result<core::Scene> build_segment(const core::SceneShapes& previous, const core::SceneShapes& next,
                                        const std::vector<core::MotionRule>& rules) {
  auto before = decode(previous);
  if (!before) return std::unexpected(std::move(before.error()));
  auto after = decode(next);
  if (!after) return std::unexpected(std::move(after.error()));
  return build_segment_items(*before, *after, rules);
}

}  // namespace morvanta::reconcile
