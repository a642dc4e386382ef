// Arc length along paths: segment lengths, prefixes and points at a fraction of the length.
// Lengths come from 20 chords per segment on its cubic form, with no adaptive subdivision,
// so every frame of a drawing-on animation costs one fixed pass.
#include <cmath>
#include <vector>

#include "core/path.hpp"

namespace morvanta::core {
namespace {

constexpr int kChords = 20;

float distance(Vec2 a, Vec2 b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Calls f(start, end, length) for the chords k = 0..19 of the cubic form in order.
template <class F>
void for_each_chord(const std::array<Vec2, 4>& c, F&& f) {
  Vec2 start = bezier(c, 0.0f);
  for (int k = 0; k < kChords; ++k) {
    const Vec2 end = bezier(c, static_cast<float>(k + 1) / static_cast<float>(kChords));
    f(start, end, distance(start, end));
    start = end;
  }
}

// Move and Close are points: their chords have no length, even where B(u) of a repeated
// point drifts by an ulp.
bool is_drawing(const Segment& s) { return !std::holds_alternative<Move>(s) && !std::holds_alternative<Close>(s); }

// A NaN fraction counts as 0: nothing drawn, rather than a point at NaN.
float clamp_fraction(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

}  // namespace

Vec2 bezier(const std::array<Vec2, 4>& c, float u) {
  const float m = 1.0f - u;
  const float w0 = m * m * m;
  const float w1 = 3.0f * (m * m) * u;
  const float w2 = 3.0f * m * (u * u);
  const float w3 = u * u * u;
  return {w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
          w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y};
}

float segment_length(const Segment& segment) {
  if (!is_drawing(segment)) return 0.0f;
  float sum = 0.0f;
  for_each_chord(cubic_form(segment), [&](Vec2, Vec2, float len) { sum += len; });
  return sum;
}

Path prefix(const Path& path, float x) {
  x = clamp_fraction(x);
  const std::size_t n = path.segments.size();
  if (x <= 0.0f || n == 0) return Path{};
  if (x >= 1.0f) return path;

  std::vector<float> running(n);
  float sum = 0.0f;
  for (std::size_t i = 0; i < n; ++i) running[i] = sum += segment_length(path.segments[i]);
  const float total = running[n - 1];
  if (!(total > 0.0f)) return Path{};

  const float target = x * total;
  std::size_t j = 0;
  while (j < n - 1 && !(running[j] >= target)) ++j;
  const float prev = j == 0 ? 0.0f : running[j - 1];
  const float len = running[j] - prev;
  const float u = len > 0.0f ? (target - prev) / len : 1.0f;

  // Whole segments before j, then the chord into segment j: the length fraction is used
  // directly as the Bézier parameter. A leading Move is kept even when j is 0 (a target that
  // rounds to 0 stops in it), so the cut path starts where the whole one does.
  const std::size_t kept = j == 0 && std::holds_alternative<Move>(path.segments[0]) ? 1 : j;
  Path out;
  out.segments.reserve(kept + 1);
  out.segments.assign(path.segments.begin(), path.segments.begin() + static_cast<std::ptrdiff_t>(kept));
  const auto form = cubic_form(path.segments[j]);
  out.segments.push_back(Line{form[0], bezier(form, u)});
  return out;
}

Vec2 point_at(const Path& path, float x) {
  const std::size_t n = path.segments.size();
  if (n == 0) return {};

  // Running chord sum at the end of each segment; the chord sums run across segments, so
  // the second pass restarts a segment from the exact sum the first pass reached there.
  std::vector<float> ends(n);
  float sum = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (is_drawing(path.segments[i])) {
      for_each_chord(cubic_form(path.segments[i]), [&](Vec2, Vec2, float len) { sum += len; });
    }
    ends[i] = sum;
  }
  if (!(sum > 0.0f)) return cubic_form(path.segments.front())[0];

  const float target = clamp_fraction(x) * sum;
  std::size_t i = 0;
  while (i < n && !(target <= ends[i])) ++i;
  if (i == n) return cubic_form(path.segments.back())[3];
  if (!is_drawing(path.segments[i])) return cubic_form(path.segments[i])[0];

  float running = i == 0 ? 0.0f : ends[i - 1];
  Vec2 found{};
  bool done = false;
  for_each_chord(cubic_form(path.segments[i]), [&](Vec2 start, Vec2 end, float len) {
    if (done) return;
    const float prev = running;
    running += len;
    if (!(target <= running)) return;
    done = true;
    const float span = running - prev;
    found = span > 0.0f ? lerp(start, end, (target - prev) / span) : start;
  });
  return found;
}

}  // namespace morvanta::core
