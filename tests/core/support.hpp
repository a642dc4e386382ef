#pragma once
// Test support: readable values in failure messages (PrintTo, found by GoogleTest through ADL)
// and comparisons for results that come from chord sums, where only closeness is fixed.
#include <gtest/gtest.h>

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

constexpr float kChordTolerance = 1e-4f;

inline void expect_vec_near(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, kChordTolerance);
  EXPECT_NEAR(got.y, want.y, kChordTolerance);
}

// Same closed flag, same segment kinds, points within the chord tolerance.
inline void expect_path_near(const Path& got, const Path& want) {
  EXPECT_EQ(got.closed, want.closed);
  ASSERT_EQ(got.segments.size(), want.segments.size()) << testing::PrintToString(got);
  for (std::size_t i = 0; i < got.segments.size(); ++i) {
    ASSERT_EQ(got.segments[i].index(), want.segments[i].index()) << "segment " << i;
    const auto g = points(got.segments[i]), w = points(want.segments[i]);
    for (std::size_t k = 0; k < g.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "segment " << i << " point " << k);
      expect_vec_near(g[k], w[k]);
    }
  }
}

}  // namespace morvanta::core
