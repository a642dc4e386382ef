#pragma once
// Front header of export: the two module functions' work after argument binding.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/records.hpp"
#include "export/batch.hpp"
#include "export/encoder.hpp"
#include "export/frame.hpp"
#include "export/png.hpp"
#include "export/video.hpp"

namespace morvanta::exporting {

// internal: an invariant failure (the module raises its BaseException-derived error);
// otherwise a ValueError carrying message.
// interrupted: the stop request came true and the caller already knows why (message empty).
struct Failure {
  std::string message;
  bool internal = false;
  bool interrupted = false;
};

// The most pixels a frame may have: 8192 x 8192, a quarter GiB of RGBA. Video export keeps a
// few frames in flight per thread, so a frame of gigabytes would exhaust memory long before
// the encoder saw it; 8K UHD (7680 x 4320) fits.
inline constexpr std::uint64_t max_frame_side = 8192;
inline constexpr std::uint64_t max_frame_pixels = max_frame_side * max_frame_side;

// Whether a width x height frame can be drawn: the rasterizer's own refusal ("viewport is at
// least 1x1") first, then the pixel limit, both before any pixel memory is taken.
core::Result<void> check_frame_size(std::uint32_t width, std::uint32_t height);

// render(): scale check first, then the explanation, then the video.
std::expected<void, Failure> render_video(std::vector<core::SceneShapes> scenes,
                                          std::vector<std::optional<core::Focus>> cameras,
                                          std::vector<core::MotionRule> rules, std::vector<float> durations,
                                          const std::string& output, float width, float height, float fps, float scale,
                                          const StopRequest& stop = {});

// Both ask `stop` between their steps (and render_video before each frame); once it comes
// true they end with an interrupted Failure, writing nothing more.

// _render_range(): part `part` (from 0) of `parts` contiguous runs of the frames render() would
// write, encoded exactly as render() encodes; the number of frames written. A part without
// frames starts no encoder and writes no file.
std::expected<std::size_t, Failure> render_video_part(std::vector<core::SceneShapes> scenes,
                                                      std::vector<std::optional<core::Focus>> cameras,
                                                      std::vector<core::MotionRule> rules,
                                                      std::vector<float> durations, const std::string& output,
                                                      std::int64_t part, std::int64_t parts, float width,
                                                      float height, float fps, float scale,
                                                      const StopRequest& stop = {});

// render_frame_png(): the moment at `seconds`, drawn at max(scale, 1) and written as a PNG.
std::expected<void, Failure> render_png(std::vector<core::SceneShapes> scenes,
                                        std::vector<std::optional<core::Focus>> cameras,
                                        std::vector<core::MotionRule> rules, std::vector<float> durations,
                                        float seconds, const std::string& output, float width, float height,
                                        float scale, const StopRequest& stop = {});

}  // namespace morvanta::exporting
