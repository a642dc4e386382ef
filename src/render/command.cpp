// Concrete nodes to frame-space render commands.
#include "render/command.hpp"

#include <algorithm>
#include <cmath>

#include "render/paint.hpp"

namespace morvanta::render {
namespace {

// The placement of one primitive with its sine and cosine computed once.
struct Placement {
  core::Vec2 origin;  // pos + anchor: where the pivot lands
  core::Vec2 anchor;
  core::Vec2 scale;
  float c = 1, s = 0;

  explicit Placement(const core::ConcreteTransform& p)
      : origin{p.pos.x + p.anchor.x, p.pos.y + p.anchor.y}, anchor(p.anchor), scale(p.scale) {
    const float theta = p.rotate * 0.017453292f;
    c = std::cos(theta);
    s = std::sin(theta);
  }

  core::Vec2 operator()(core::Vec2 p) const {
    const float vx = (p.x - anchor.x) * scale.x;
    const float vy = (p.y - anchor.y) * scale.y;
    return {origin.x + c * vx - s * vy, origin.y + s * vx + c * vy};
  }
};

core::Segment place(const core::Segment& segment, const Placement& at) {
  return std::visit(
      [&](const auto& s) -> core::Segment {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, core::Move>) {
          return core::Move{at(s.to)};
        } else if constexpr (std::is_same_v<S, core::Line>) {
          return core::Line{at(s.from), at(s.to)};
        } else if constexpr (std::is_same_v<S, core::Quad>) {
          return core::Quad{at(s.from), at(s.ctrl), at(s.to)};
        } else if constexpr (std::is_same_v<S, core::Cubic>) {
          return core::Cubic{at(s.from), at(s.ctrl1), at(s.ctrl2), at(s.to)};
        } else {
          return s;
        }
      },
      segment);
}

core::Path place(const core::Path& path, const Placement& at) {
  core::Path out;
  out.closed = path.closed;
  out.segments.reserve(path.segments.size());
  for (const auto& segment : path.segments) out.segments.push_back(place(segment, at));
  return out;
}

core::Color faded(core::Color c, float opacity) { return {c.r, c.g, c.b, c.a * opacity}; }

// The image box w × h centred on the local origin, its pixels stretched over it.
Affine image_matrix(const core::concrete::Image& image, const core::ConcreteTransform& p, const Placement& at) {
  const float pw = static_cast<float>(std::max<std::uint32_t>(image.pixels ? image.pixels->width : 0, 1));
  const float ph = static_cast<float>(std::max<std::uint32_t>(image.pixels ? image.pixels->height : 0, 1));
  const float fx = image.width / pw;
  const float fy = image.height / ph;
  const core::Vec2 corner = at({image.width * -0.5f, image.height * -0.5f});
  return {at.c * (p.scale.x * fx),
          at.s * (p.scale.x * fx),
          -at.s * (p.scale.y * fy),
          at.c * (p.scale.y * fy),
          corner.x,
          corner.y};
}

// The primitive's outline (made by `outline`) placed, or the one placed for an equal geometry
// under an equal placement, kept in `kept`, which then holds this one's.
template <class Outline>
core::SharedPath placed(const core::ConcretePrimitive& node, const Outline& outline,
                        std::optional<PlacedOutline>* kept) {
  if (kept && *kept && (*kept)->transform == node.transform && (*kept)->geometry == node.geometry)
    return (*kept)->placed;
  core::SharedPath fresh = place(outline(), Placement(node.transform));
  if (kept) *kept = PlacedOutline{node.geometry, node.transform, fresh};
  return fresh;
}

RenderCommand primitive_command(const core::ConcretePrimitive& node, std::optional<PlacedOutline>* kept) {
  const core::Style& style = node.style;
  const core::Color fill = faded(style.fill, node.opacity);
  const core::Color stroke = faded(style.stroke, node.opacity);
  // Mean absolute scale: a uniformly scaled shape keeps its proportions, and one squashed
  // flat on one axis keeps half its outline. fmax maps a NaN mean to 0.
  const core::Vec2 k = node.transform.scale;
  const float m = std::fmax((std::fabs(k.x) + std::fabs(k.y)) * 0.5f, 0.0f);
  const float width = style.stroke_width * m;
  // An outline whose paint leaves no trace is drawn as nothing: it is not worth placing.
  const bool shown = visible(fill) || strokes(stroke, width);
  return std::visit(
      [&](const auto& g) -> RenderCommand {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, core::concrete::Circle>) {
          const auto circle = [&] { return core::circle_path(0, 0, g.radius); };
          return command::Path{placed(node, circle, kept), fill, stroke, width};
        } else if constexpr (std::is_same_v<G, core::concrete::Rect>) {
          const auto rect = [&] { return core::rect_path(g.width * -0.5f, g.height * -0.5f, g.width, g.height); };
          return command::Path{placed(node, rect, kept), fill, stroke, width};
        } else if constexpr (std::is_same_v<G, core::concrete::Path>) {
          const auto path = [&]() -> const core::Path& { return *g.path; };
          return command::Path{shown ? placed(node, path, kept) : core::SharedPath{}, fill, stroke, width};
        } else if constexpr (std::is_same_v<G, core::concrete::Text>) {
          // Text is never rotated or skewed: only its origin is placed and its size scaled.
          const core::Vec2 origin = Placement(node.transform)({0, 0});
          return command::Text{g.content, fill, origin.x, origin.y, g.size * std::fmax(m, 0.01f), g.centered, g.face};
        } else {
          return command::Image{g.pixels, image_matrix(g, node.transform, Placement(node.transform)), node.opacity};
        }
      },
      node.geometry);
}

RenderCommand command_of(const core::ConcreteNode& node, std::optional<PlacedOutline>* kept) {
  return std::visit(
      [kept](const auto& n) -> RenderCommand {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, core::ConcretePrimitive>) {
          return primitive_command(n, kept);
        } else if constexpr (std::is_same_v<N, core::ConcreteDot>) {
          return command::Dot{n.color, {n.x, n.y}, n.radius};
        } else if constexpr (std::is_same_v<N, core::ConcreteFillRect>) {
          return command::FillRect{n.color, n.x, n.y, n.width, n.height};
        } else if constexpr (std::is_same_v<N, core::ConcretePath>) {
          // Already in frame coordinates: no placement, no opacity.
          return command::Path{n.path, n.fill, n.stroke, n.stroke_width};
        } else {
          return command::Text{n.content, n.color, n.x, n.y, n.size, n.centered};
        }
      },
      node);
}

}  // namespace

core::Path transform_path(const core::Path& path, const core::ConcreteTransform& placement) {
  return place(path, Placement(placement));
}

std::vector<RenderCommand> render_commands(std::span<const core::ConcreteNode> nodes, PlacedOutlines* earlier) {
  std::vector<RenderCommand> commands;
  commands.reserve(nodes.size());
  if (earlier) earlier->resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    commands.push_back(command_of(nodes[i], earlier ? &(*earlier)[i] : nullptr));
  return commands;
}

}  // namespace morvanta::render
