#pragma once
// Plain values of the scene model and their interpolation rule.
#include <expected>
#include <string>

namespace morvanta::core {

// A failure is the user's message; nothing inside the engine throws.
template <class T>
using Result = std::expected<T, std::string>;

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(Vec2, Vec2) = default;
};

// Straight (not premultiplied) alpha, nominally 0..1 per channel.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  friend bool operator==(Color, Color) = default;
};

struct Style {
  Color fill{1, 1, 1, 1};
  Color stroke{1, 1, 1, 1};
  float stroke_width = 0;  // 0 or less: no outline
  friend bool operator==(const Style&, const Style&) = default;
};

// The Lerp rules. The f32 rule is evaluated as difference, product, sum: (b - a) * t + a.
inline float lerp(float a, float b, float t) { return (b - a) * t + a; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
inline Style lerp(const Style& a, const Style& b, float t) {
  return {lerp(a.fill, b.fill, t), lerp(a.stroke, b.stroke, t), lerp(a.stroke_width, b.stroke_width, t)};
}

}  // namespace morvanta::core
