// Frames-only timing of the boxes workload: the explanation is built from the keyframes that
// boxes.py writes, then every video frame is sampled and rasterized, eight at a time on the
// worker pool exactly as the video export does, but nothing is encoded.
//
//   boxes_frames KEYS_FILE [WIDTH HEIGHT [THREADS]]
//
// KEYS_FILE holds "x y alpha" per item and keyframe, items in draw order. Prints one JSON line.
#include <oneapi/tbb/task_arena.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "export/batch.hpp"
#include "export/video.hpp"
#include "reconcile/reconcile.hpp"

namespace {

using namespace morvanta;

constexpr int items_each = 24;
constexpr int keyframes = 11;

// The workload's colours: hue steps around the circle (HSV to #rrggbb).
std::string hsv_hex(float h, float s, float v) {
  const float i = std::floor(h * 6), f = h * 6 - i;
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  float r = v, g = t, b = p;
  switch (static_cast<int>(i) % 6) {
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f),
                static_cast<int>(b * 255 + 0.5f));
  return hex;
}

core::Shape item(int j, float x, float y, float alpha) {
  core::Shape s;
  s.x = x;
  s.y = y;
  s.opacity = alpha;
  s.scale_x = s.scale_y = 1;
  if (j < items_each) {
    s.item = "rect" + std::to_string(j);
    s.kind = "rect";
    s.w = 60, s.h = 40, s.r = 8;
    s.color = hsv_hex(j / 24.0f, 0.6f, 0.92f);
    s.edge = "white", s.edge_w = 2;
  } else if (j < 2 * items_each) {
    s.item = "circle" + std::to_string(j);
    s.kind = "circle";
    s.r = 20;
    s.color = hsv_hex((j - items_each + 0.5f) / 24.0f, 0.8f, 0.8f);
  } else {
    s.item = "label" + std::to_string(j);
    s.kind = "text";
    s.text = "n=" + std::to_string(j - 2 * items_each);
    s.size = 20;
    s.color = "white";
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: boxes_frames KEYS_FILE [WIDTH HEIGHT [THREADS]]\n");
    return 2;
  }
  const float width = argc > 3 ? std::strtof(argv[2], nullptr) : 1280;
  const float height = argc > 3 ? std::strtof(argv[3], nullptr) : 720;
  const int threads = argc > 4 ? std::atoi(argv[4]) : oneapi::tbb::task_arena::automatic;

  std::ifstream in(argv[1]);
  std::vector<core::SceneShapes> scenes(keyframes);
  for (int j = 0; j < 3 * items_each; ++j)
    for (int k = 0; k < keyframes; ++k) {
      float x, y, alpha;
      in >> x >> y >> alpha;
      scenes[k].push_back(item(j, x, y, alpha));
    }
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  auto explanation = reconcile::explanation(std::move(scenes), {}, {}, width, height, std::vector<float>(10, 1.0f));
  if (!explanation) {
    std::fprintf(stderr, "%s\n", explanation.error().c_str());
    return 1;
  }

  // The workload's 300 frames show f / 30 s, f = 0 .. 299.
  std::vector<float> times;
  for (int f = 0; f < 300; ++f) times.push_back(f / 30.0f);
  oneapi::tbb::task_arena pool(threads);
  std::size_t checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  exporting::FrameBatch frames(pool);  // recycles its bitmaps as the export does
  frames.start(exporting::clock_of(times), exporting::draw_frames(*explanation, width, height, 1));
  // Taken in time order and released, as the export does with each frame it has written.
  for (std::size_t i = 0; frames.wait(i); ++i) {
    checksum += frames.bitmap(i).data[frames.bitmap(i).data.size() / 2];
    frames.release(i);
  }
  frames.finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("{\"frames\": %zu, \"seconds\": %.4f, \"fps\": %.1f, \"threads\": %d, \"checksum\": %zu}\n", times.size(),
              seconds, times.size() / seconds, pool.max_concurrency(), checksum);
  return 0;
}
