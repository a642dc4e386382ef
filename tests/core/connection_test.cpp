// Connectors with and without arrow heads, progressive reveal, and pulses along them.
#include <gtest/gtest.h>

#include "support.hpp"

namespace morvanta::core {
namespace {

Connection horizontal(float head, float progress) {
  return Connection{{}, Vec2{0, 0}, Vec2{100, 0}, 2.0f, Color{1, 0, 0, 1}, head, progress};
}

Path lines(std::vector<Vec2> pts) {
  Path p;
  for (std::size_t i = 1; i < pts.size(); ++i) p.segments.push_back(Line{pts[i - 1], pts[i]});
  return p;
}

TEST(Connection, HeadShortensTheLineAndIsOutlined) {
  const ConnectionMain main = resolve_main(horizontal(10, 1), 0);
  EXPECT_EQ(main.end, (Vec2{90, 0}));
  EXPECT_EQ(main.direction, (Vec2{1, 0}));

  const ConcretePath drawn = resolve(horizontal(10, 1), 0);
  EXPECT_EQ(drawn.path, lines({{0, 0}, {90, 0}, {90, 4}, {100, 0}, {90, -4}, {90, 0}}));
  EXPECT_EQ(drawn.fill, (Color{0, 0, 0, 0}));
  EXPECT_EQ(drawn.stroke, (Color{1, 0, 0, 1}));
  EXPECT_EQ(drawn.stroke_width, 2);
  // The plain line stops where the head begins and has no head.
  EXPECT_EQ(resolve_line(horizontal(10, 1), 0).path, lines({{0, 0}, {90, 0}}));
}

TEST(Connection, WithoutHeadAndPartlyDrawn) {
  EXPECT_EQ(resolve(horizontal(0, 1), 0).path, lines({{0, 0}, {100, 0}}));
  expect_path_near(resolve(horizontal(0, 0.5f), 0).path, lines({{0, 0}, {50, 0}}));
  EXPECT_EQ(resolve(horizontal(0, 0), 0).path, Path{});
}

TEST(Connection, HeadIsRevealedLast) {
  // Total length 90 + 8 + 2 * sqrt(116): at 0.5 the cut still lies on the main line.
  const Path half = resolve(horizontal(10, 0.5f), 0).path;
  ASSERT_EQ(half.segments.size(), 1u);
  EXPECT_LT(std::get<Line>(half.segments[0]).to.x, 90);
}

TEST(Connection, ViaPointsAndAZeroLastLeg) {
  Connection c{{Vec2{0, 50}, Vec2{100, 50}}, Vec2{0, 0}, Vec2{100, 50}, 1.0f, Color{}, 10.0f, 1.0f};
  // The last leg from the final waypoint to the tip has zero length: no head, no shortening.
  const ConnectionMain main = resolve_main(c, 0);
  EXPECT_EQ(main.direction, (Vec2{0, 0}));
  EXPECT_EQ(main.end, (Vec2{100, 50}));
  EXPECT_EQ(resolve(c, 0).path, lines({{0, 0}, {0, 50}, {100, 50}, {100, 50}}));

  c.to = Vec2{100, 100};  // now the head points down the last leg
  EXPECT_EQ(resolve_line(c, 0).path, lines({{0, 0}, {0, 50}, {100, 50}, {100, 90}}));
}

TEST(Connection, EndsAreReadAtT) {
  Connection c = horizontal(0, 1);
  c.to = tween<Vec2>(Vec2{0, 0}, Vec2{0, 200});
  EXPECT_EQ(resolve(c, 0.5f).path, lines({{0, 0}, {0, 100}}));
}

TEST(Pulse, SitsOnTheDrawnPart) {
  const Pulse pulse{horizontal(0, 0.5f), 1.0f, 4.0f, Color{0, 1, 0, 1}};
  const ConcreteDot dot = resolve(pulse, 0);
  EXPECT_NEAR(dot.x, 50, kChordTolerance);
  EXPECT_NEAR(dot.y, 0, kChordTolerance);
  EXPECT_EQ(dot.radius, 4);
  EXPECT_EQ(dot.color, (Color{0, 1, 0, 1}));
}

TEST(Pulse, WaitsAtTheStartBeforeAnythingIsDrawn) {
  Pulse pulse{horizontal(0, 0), 0.5f, 4.0f, Color{}};
  pulse.connection.from = Vec2{30, 40};
  const ConcreteDot dot = resolve(pulse, 0);
  EXPECT_EQ(dot.x, 30);
  EXPECT_EQ(dot.y, 40);
}

}  // namespace
}  // namespace morvanta::core
