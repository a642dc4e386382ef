#pragma once
// Readable values in test failure messages (found by GoogleTest through ADL).
#include <ostream>

#include "core/core.hpp"

namespace morvanta::core {

inline void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Color c, std::ostream* os) { *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
inline void PrintTo(const Box& b, std::ostream* os) {
  *os << "box(" << b.min_x << ", " << b.min_y << ", " << b.max_x << ", " << b.max_y << ")";
}
inline void PrintTo(const Segment& s, std::ostream* os) {
  static constexpr const char* names[] = {"Move", "Line", "Quad", "Cubic", "Close"};
  *os << names[s.index()];
  for (Vec2 p : points(s)) *os << " (" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Path& p, std::ostream* os) {
  *os << (p.closed ? "closed[" : "open[");
  for (const Segment& s : p.segments) PrintTo(s, os), *os << "; ";
  *os << "]";
}

}  // namespace morvanta::core
