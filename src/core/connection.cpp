// Connectors: the polyline with its optional arrow head, revealed by progress, and the
// pulse that travels along the drawn part.
#include <cmath>

#include "core/scene.hpp"

namespace morvanta::core {

ConnectionMain resolve_main(const Connection& connection, float t) {
  const Vec2 a = connection.from.at(t);
  const Vec2 tip = connection.to.at(t);
  const float h = connection.head.at(t);

  ConnectionMain out{{}, tip, {0, 0}};
  out.segments.reserve(connection.via.size() + 1);
  Vec2 pen = a;
  for (const Animated<Vec2>& waypoint : connection.via) {
    const Vec2 p = waypoint.at(t);
    out.segments.push_back(Line{pen, p});
    pen = p;
  }
  // The head sits on the last leg; a leg of zero length has no direction, so no head.
  const Vec2 d{tip.x - pen.x, tip.y - pen.y};
  const float d2 = d.x * d.x + d.y * d.y;
  if (h > 0.0f && d2 > 0.0f) {
    const float len = std::sqrt(d2);
    out.direction = {d.x / len, d.y / len};
    out.end = {tip.x - out.direction.x * h, tip.y - out.direction.y * h};
  }
  out.segments.push_back(Line{pen, out.end});
  return out;
}

ConcretePath resolve_line(const Connection& connection, float t) {
  const Path line{resolve_main(connection, t).segments, false};
  return {prefix(line, connection.progress.at(t)), Color{0, 0, 0, 0}, connection.color.at(t),
          connection.stroke_width.at(t)};
}

ConcretePath resolve(const Connection& connection, float t) {
  ConnectionMain main = resolve_main(connection, t);
  const float w = connection.stroke_width.at(t);
  const Color c = connection.color.at(t);
  const float h = connection.head.at(t);
  if (h > 0.0f && main.direction != Vec2{0, 0}) {
    const Vec2 tip = connection.to.at(t);
    const float half = h * 0.4f;  // the head's half-width is 0.4 of its length
    const Vec2 side{-main.direction.y * half, main.direction.x * half};
    const Vec2 end = main.end;
    const Vec2 left{end.x + side.x, end.y + side.y};
    const Vec2 right{end.x - side.x, end.y - side.y};
    main.segments.insert(main.segments.end(), {Line{end, left}, Line{left, tip}, Line{tip, right}, Line{right, end}});
  }
  // Cut after the head is added, so the head is revealed last.
  const Path outline{std::move(main.segments), false};
  return {prefix(outline, connection.progress.at(t)), Color{0, 0, 0, 0}, c, w};
}

ConcreteDot resolve(const Pulse& pulse, float t) {
  const ConcretePath line = resolve_line(pulse.connection, t);
  // Before anything is drawn (or on a line of zero length) the dot waits at the start
  // instead of at the frame origin.
  const Vec2 point = line.path.segments.empty() ? pulse.connection.from.at(t)
                                                : point_at(line.path, pulse.travel.at(t));
  return {pulse.color.at(t), point.x, point.y, pulse.radius.at(t)};
}

}  // namespace morvanta::core
