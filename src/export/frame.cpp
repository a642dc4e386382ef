/*
 * Resolves the playable at time t into laid-out nodes and turns them into drawing commands, tagged
 * with the playable's name, the scale-1 size and t.
 */
#include "export/frame.hpp"

namespace morvanta::exporting {

render::RenderFrame sample_render_frame(const animation::Playable& playable, float width, float height, float t,
                                        render::PlacedOutlines* earlier) {
  const LayoutFrame layout{playable.resolve_at(t), width, height};
  return render::RenderFrame{playable.name(), render::render_commands(layout.nodes, earlier), layout.width,
                             layout.height, t};
}

}  // namespace morvanta::exporting
