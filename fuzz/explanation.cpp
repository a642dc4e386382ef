// Explanation building, resolution and a small frame's rendering, from shape, focus and rule
// records decoded out of the fuzz bytes: any kind, hostile numbers, odd colours and pivots,
// cameras, motion rules, and per-item spans and motion paths.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/frame.hpp"
#include "reader.hpp"
#include "reconcile/reconcile.hpp"
#include "render/raster.hpp"

namespace {

using namespace morvanta;

// The tables that in.pick draws from mix valid entries with malformed ones, so the builder meets
// both kinds.
constexpr std::string_view names[] = {"a", "b", "box", "box1", "ab", "label"};
constexpr std::string_view kinds[] = {"rect", "circle", "text", "line", "polygon", "curve", "arc", "svg", "image"};
constexpr std::string_view colors[] = {"",       "red",     "white",   "#336699", "#fff",
                                       "#GGHHII", "#1234567", "blue",   "transparent"};
constexpr std::string_view pivots[] = {"", "center", "top", "bottom", "left", "right", "middle"};
constexpr std::string_view patterns[] = {"*", "a*", "b?", "box", "box*", "[", "\\", "**", ""};
constexpr std::string_view paths[] = {"straight", "linear", "fall", "lift_carry_drop", "zigzag"};
constexpr std::string_view params[] = {"clearance", "height", ""};
// Files a media item may name: real pictures, a text file, a folder and a missing path.
constexpr std::string_view media[] = {"tiny.png", "tiny.jpg", "tiny.svg", "words.txt", ".", "missing.png"};

// The byte modulo the table size picks a fixture, which is joined to the fixtures folder.
std::string media_path(fuzz::Reader& in) {
  const std::string_view name = media[in.byte() % std::size(media)];
  return std::string(MORVANTA_FUZZ_FIXTURES) + "/" + std::string(name);
}

// Zero to two entries; a repeated key overwrites the earlier value, so the map can end up with
// fewer.
std::unordered_map<std::string, float> params_of(fuzz::Reader& in) {
  std::unordered_map<std::string, float> out;
  for (std::size_t n = in.byte() % 3; n > 0; --n) {
    std::string key = in.pick(params);
    out[key] = in.number();
  }
  return out;
}

// Fields are read in a fixed order, and each read consumes bytes, so reordering them changes what
// every saved input decodes to.
core::Shape shape(fuzz::Reader& in) {
  core::Shape s;
  s.item = in.pick(names);
  s.kind = in.pick(kinds);
  // Formulas start the typesetter process: they have a fuzzer of their own.
  if (s.kind == "formula") s.kind = "rect";
  s.x = in.number();
  s.y = in.number();
  s.x2 = in.number();
  s.y2 = in.number();
  s.w = in.number();
  s.h = in.number();
  s.r = in.number();
  s.color = in.pick(colors);
  s.edge = in.pick(colors);
  s.edge_w = in.number();
  // Zero to fifteen numbers, so odd counts and empty lists both occur.
  for (std::size_t n = in.byte() % 16; n > 0; --n) s.points.push_back(in.number());
  // svg and image kinds get a fixture path as their text; every other kind gets text decoded from
  // the bytes.
  s.text = s.kind == "svg" || s.kind == "image" ? media_path(in) : in.text(24);
  s.size = in.number();
  // The byte is cast to a signed 8-bit value, so layers below zero occur as well.
  s.layer = static_cast<std::int8_t>(in.byte());
  s.opacity = in.number();
  s.scale_x = in.number();
  s.scale_y = in.number();
  s.rotate = in.number();
  s.pivot = in.pick(pivots);
  // Bit 0 adds a span and bit 1 a motion, so a shape gets neither, either or both.
  const std::uint8_t extras = in.byte();
  if (extras & 1) s.span = core::Span{in.number(), in.number()};
  if (extras & 2) s.motion = core::Motion{in.pick(paths), params_of(in)};
  return s;
}

std::optional<core::Focus> focus(fuzz::Reader& in) {
  // A byte below 160 leaves the scene without a camera; for example, 200 goes on to build a focus.
  if (in.byte() < 160) return std::nullopt;
  core::Focus f;
  // Zero to three framed names, then zero to two fixed ones.
  for (std::size_t n = in.byte() % 4; n > 0; --n) f.names.push_back(in.pick(names));
  f.pad = in.number();
  f.min_size = in.number();
  for (std::size_t n = in.byte() % 3; n > 0; --n) f.fixed.push_back(in.pick(names));
  return f;
}

core::MotionRule rule(fuzz::Reader& in) {
  std::string pattern = in.pick(patterns);
  std::string path = in.pick(paths);
  return core::MotionRule{std::move(pattern), std::move(path), params_of(in)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(std::span(data, size));
  // Frames stay tiny, 1..64 by 1..48, drawn at scale 1, 1.5 or 2.
  const float width = 1 + in.byte() % 64;
  const float height = 1 + in.byte() % 48;
  const float scale = 1 + (in.byte() % 3) * 0.5f;
  // One to four scenes, each with zero to six shapes and an optional camera.
  const std::size_t scene_count = 1 + in.byte() % 4;
  std::vector<core::SceneShapes> scenes(scene_count);
  std::vector<std::optional<core::Focus>> cameras;
  std::vector<float> durations;
  for (auto& scene : scenes) {
    for (std::size_t n = in.byte() % 7; n > 0; --n) scene.push_back(shape(in));
    cameras.push_back(focus(in));
  }
  // Now and then one duration too many or too few.
  const std::uint8_t count = in.byte();
  // Normally scene_count - 1 durations; with 3 scenes, count 251..255 gives 3 and count 250 gives
  // 1. The scene_count > 1 guard stops 0 - 1 from wrapping the unsigned count when there is only
  // one scene.
  const std::size_t duration_count = scene_count - 1 + (count > 250 ? 1 : 0) - (count == 250 && scene_count > 1 ? 1 : 0);
  for (std::size_t i = 0; i < duration_count; ++i) durations.push_back(in.number());
  std::vector<core::MotionRule> rules;
  for (std::size_t n = in.byte() % 3; n > 0; --n) rules.push_back(rule(in));
  const float when = in.number();

  auto built = reconcile::explanation(std::move(scenes), std::move(cameras), std::move(rules), width, height,
                                      std::move(durations));
  if (!built) {
    // Any refusal must carry a message, so an empty one aborts and the fuzzer reports it as a
    // crash.
    if (built.error().empty()) std::abort();  // every refusal says why
    return 0;
  }
  // The frame is sampled at the start, at a fuzzed time that may be any decoded number, and at the
  // end.
  for (const float t : {0.0f, when, built->duration()}) {
    const auto frame = exporting::sample_render_frame(*built, width, height, t);
    const auto bitmap = render::rasterize_scaled(frame, scale);
    // The bitmap must exist and hold exactly width x height x 4 bytes; anything else aborts.
    if (!bitmap || bitmap->data.size() != std::size_t{bitmap->width} * bitmap->height * 4) std::abort();
  }
  return 0;
}
