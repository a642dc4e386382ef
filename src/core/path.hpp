#pragma once
// Outlines: segments, boxes, arc length, prefixes and morphing.
#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/value.hpp"

namespace morvanta::core {

struct Move {
  Vec2 to;
  friend bool operator==(const Move&, const Move&) = default;
};
struct Line {
  Vec2 from, to;
  friend bool operator==(const Line&, const Line&) = default;
};
struct Quad {
  Vec2 from, ctrl, to;
  friend bool operator==(const Quad&, const Quad&) = default;
};
struct Cubic {
  Vec2 from, ctrl1, ctrl2, to;
  friend bool operator==(const Cubic&, const Cubic&) = default;
};
struct Close {
  friend bool operator==(const Close&, const Close&) = default;
};

// Tag order 0..4 is fixed.
using Segment = std::variant<Move, Line, Quad, Cubic, Close>;

struct Path {
  std::vector<Segment> segments;
  bool closed = false;
  friend bool operator==(const Path&, const Path&) = default;
};

// An outline that never changes once made, held by reference: copies share its segments.
// Compared by value, the very same outline first.
class SharedPath {
 public:
  SharedPath();  // the empty outline
  SharedPath(Path path) : path_(std::make_shared<const Path>(std::move(path))) {}
  SharedPath(std::shared_ptr<const Path> path) : path_(std::move(path)) {}

  const Path& operator*() const { return *path_; }
  const Path* operator->() const { return path_.get(); }
  // Whether both hold the very same outline: then equal without looking at it.
  bool shares(const SharedPath& other) const { return path_ == other.path_; }
  friend bool operator==(const SharedPath& a, const SharedPath& b) { return a.shares(b) || *a.path_ == *b.path_; }

 private:
  std::shared_ptr<const Path> path_;
};

struct Box {
  float min_x, min_y, max_x, max_y;
  friend bool operator==(const Box&, const Box&) = default;
};

std::vector<Vec2> points(const Segment& segment);

// Calls f on each point of the segment in the order points() lists them, without allocating.
template <class F>
void for_each_point(const Segment& segment, F&& f) {
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Move>) {
          f(s.to);
        } else if constexpr (std::is_same_v<S, Line>) {
          f(s.from), f(s.to);
        } else if constexpr (std::is_same_v<S, Quad>) {
          f(s.from), f(s.ctrl), f(s.to);
        } else if constexpr (std::is_same_v<S, Cubic>) {
          f(s.from), f(s.ctrl1), f(s.ctrl2), f(s.to);
        }
      },
      segment);
}

std::optional<Box> bounding_box(const Path& path);
// P0, C1, C2, P3 of the segment as a cubic Bézier.
std::array<Vec2, 4> cubic_form(const Segment& segment);
// The point at parameter u of a cubic form, in Bernstein form:
// (1 - u)^3 P0 + 3 (1 - u)^2 u C1 + 3 (1 - u) u^2 C2 + u^3 P3.
Vec2 bezier(const std::array<Vec2, 4>& c, float u);
float segment_length(const Segment& segment);
Path prefix(const Path& path, float x);
Vec2 point_at(const Path& path, float x);
Path lerp(Path a, Path b, float t);
Path circle_path(float cx, float cy, float r);
Path rect_path(float x, float y, float w, float h);

// Replaces every point of every segment (ends and control points) by f(point).
template <class F>
void map_points(Path& path, const F& f) {
  for (Segment& segment : path.segments) {
    std::visit(
        [&](auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, Move>) {
            s.to = f(s.to);
          } else if constexpr (std::is_same_v<S, Line>) {
            s.from = f(s.from), s.to = f(s.to);
          } else if constexpr (std::is_same_v<S, Quad>) {
            s.from = f(s.from), s.ctrl = f(s.ctrl), s.to = f(s.to);
          } else if constexpr (std::is_same_v<S, Cubic>) {
            s.from = f(s.from), s.ctrl1 = f(s.ctrl1), s.ctrl2 = f(s.ctrl2), s.to = f(s.to);
          }
        },
        segment);
  }
}

}  // namespace morvanta::core
