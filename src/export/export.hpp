#pragma once
// Front header of export: the two module functions' work after argument binding.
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
struct Failure {
  std::string message;
  bool internal = false;
};

// render(): scale check first, then the explanation, then the video.
std::expected<void, Failure> render_video(std::vector<core::SceneShapes> scenes,
                                          std::vector<std::optional<core::Focus>> cameras,
                                          std::vector<core::MotionRule> rules, std::vector<float> durations,
                                          const std::string& output, float width, float height, float fps, float scale);

// render_frame_png(): the moment at `seconds`, drawn at max(scale, 1) and written as a PNG.
std::expected<void, Failure> render_png(std::vector<core::SceneShapes> scenes,
                                        std::vector<std::optional<core::Focus>> cameras,
                                        std::vector<core::MotionRule> rules, std::vector<float> durations,
                                        float seconds, const std::string& output, float width, float height,
                                        float scale);

}  // namespace morvanta::exporting
