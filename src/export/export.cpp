/*
 * Carries the video and PNG commands from shapes to files. Formulas are typeset in one batch, then
 * the scenes are reconciled into an explanation, and size and timing are refused before anything
 * is drawn or encoded. prepare_video gathers those checks for both video entry points into a
 * VideoJob. encode runs export_mp4 on that job and sorts its failures into interrupted, internal
 * or user Failures. render_png follows the same order for a single moment, and the stop request is
 * polled between steps.
 */
#include "export/export.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "reconcile/reconcile.hpp"
#include "render/raster.hpp"
#include "tex/formula.hpp"

namespace morvanta::exporting {
namespace {

// A failure the user caused: its message, neither internal nor interrupted.
Failure user(std::string message) { return Failure{std::move(message), false}; }

const Failure interrupted{"", false, true};

// An empty StopRequest counts as never stopping.
bool stopped(const StopRequest& stop) { return stop && stop(); }

// The formulas of every scene, typeset before the explanation that draws them is built:
// together they take a few typst runs instead of one each. What fails is left for the
// explanation to report. Formulas written but not drawn are not expected any more.
void typeset_formulas(const std::vector<core::SceneShapes>& scenes) {
  std::vector<std::string> latex;
  // The views point into the shapes' own text, which stays alive because scenes is held for the
  // whole call. A formula used in several scenes is typeset once.
  std::unordered_set<std::string_view> seen;
  for (const core::SceneShapes& scene : scenes) {
    for (const core::Shape& shape : scene) {
      if (shape.kind == "formula" && seen.insert(shape.text).second) latex.push_back(shape.text);
    }
  }
  tex::typeset_ahead(latex, tex::Expected::forgotten);
}

// check_frame_size of the size both outputs draw at: the logical size times max(scale, 1),
// NaN acting as 1.
core::Result<void> check_frame(float width, float height, float scale) {
  // std::max(NaN, 1) returns NaN, so NaN has to be caught first. A scale of 0.5 sizes the frame as
  // at 1.
  const float s = std::isnan(scale) ? 1.0f : std::max(scale, 1.0f);
  return check_frame_size(render::pixel_extent(width, s), render::pixel_extent(height, s));
}

}  // namespace

core::Result<void> check_frame_size(std::uint32_t width, std::uint32_t height) {
  if (auto viewport = render::check_viewport(width, height); !viewport) return viewport;
  // The product is taken in 64 bits so it cannot wrap. For example, 8192 x 8193 is 67,117,056
  // pixels, just over the 67,108,864 limit, although each side passes on its own.
  if (std::uint64_t{width} * height > max_frame_pixels)
    return std::unexpected("a frame of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels is too large — at most " + std::to_string(max_frame_pixels) +
                           " pixels (" + std::to_string(max_frame_side) + "x" +
                           std::to_string(max_frame_side) + ") per frame; lower the width, height or scale");
  return {};
}

namespace {

// What render() has checked and settled before its encoder starts.
struct VideoJob {
  reconcile::Explanation explanation;
  ExportOptions options;
};

std::expected<VideoJob, Failure> prepare_video(std::vector<core::SceneShapes> scenes,
                                               std::vector<std::optional<core::Focus>> cameras,
                                               std::vector<core::MotionRule> rules, std::vector<float> durations,
                                               float width, float height, float fps, float scale,
                                               const StopRequest& stop) {
  // Before anything else, even the scenes; a NaN scale passes and acts as 1.
  if (scale <= 0) return std::unexpected(user("scale must be positive"));
  typeset_formulas(scenes);
  auto explanation = reconcile::explanation(std::move(scenes), std::move(cameras), std::move(rules), width, height,
                                            std::move(durations));
  if (!explanation) return std::unexpected(user(std::move(explanation.error())));
  // Refused before the encoder starts: these would otherwise never finish or fail per frame.
  if (auto timing = check_timing(fps, explanation->duration()); !timing)
    return std::unexpected(user(std::move(timing.error())));
  // Checks the same pixel size the encoder is told to expect, so a frame that passes is the one
  // sent.
  if (auto size = check_frame(width, height, scale); !size)
    return std::unexpected(user(std::move(size.error())));
  // A stop is honoured after typesetting and reconciling, but before the encoder starts.
  if (stopped(stop)) return std::unexpected(interrupted);
  // The job keeps the given scale, NaN included; the video code turns it into at least 1.
  return VideoJob{std::move(*explanation), ExportOptions{std::nullopt, fps, width, height, 23, scale}};
}

std::expected<void, Failure> encode(const VideoJob& job, const std::string& output, FrameSpan span,
                                    const StopRequest& stop) {
  auto exported = export_mp4(job.explanation, job.options, output, stop, span);
  if (exported) return {};
  // The encoder may have failed because the same Ctrl-C reached it too.
  if (std::holds_alternative<Interrupted>(exported.error()) || stopped(stop)) return std::unexpected(interrupted);
  // A frame that failed to draw is an internal failure, not the user's.
  if (const auto* fault = std::get_if<RenderFault>(&exported.error()))
    return std::unexpected(Failure{fault->message, true});
  // What remains is the encoder's own ExportError, described for the user.
  return std::unexpected(user("export failed: " + describe(std::get<ExportError>(exported.error()))));
}

}  // namespace

std::expected<void, Failure> render_video(std::vector<core::SceneShapes> scenes,
                                          std::vector<std::optional<core::Focus>> cameras,
                                          std::vector<core::MotionRule> rules, std::vector<float> durations,
                                          const std::string& output, float width, float height, float fps,
                                          float scale, const StopRequest& stop) {
  auto job = prepare_video(std::move(scenes), std::move(cameras), std::move(rules), std::move(durations), width,
                           height, fps, scale, stop);
  if (!job) return std::unexpected(std::move(job.error()));
  return encode(*job, output, FrameSpan{}, stop);
}

std::expected<std::size_t, Failure> render_video_part(std::vector<core::SceneShapes> scenes,
                                                      std::vector<std::optional<core::Focus>> cameras,
                                                      std::vector<core::MotionRule> rules,
                                                      std::vector<float> durations, const std::string& output,
                                                      std::int64_t part, std::int64_t parts, float width,
                                                      float height, float fps, float scale, const StopRequest& stop) {
  // Checked before any work, so a bad part number costs no typesetting. Part 3 of 3 is refused
  // because parts count from 0.
  if (parts < 1 || part < 0 || part >= parts)
    return std::unexpected(user("part " + std::to_string(part) + " of " + std::to_string(parts) +
                                " does not exist — parts count from 0 to parts - 1, and parts from 1"));
  auto job = prepare_video(std::move(scenes), std::move(cameras), std::move(rules), std::move(durations), width,
                           height, fps, scale, stop);
  if (!job) return std::unexpected(std::move(job.error()));
  // The count comes from the same FrameTimes sequence that export_mp4 walks, so the parts split
  // exactly the frames a full render writes.
  const std::size_t total = frame_count(job->explanation.duration(), fps);
  // Runs are split as evenly as floor division allows. For example, 10 frames in 3 parts start at
  // 0, 3 and 6, giving 3, 3 and 4 frames.
  const FrameSpan span = nth_part(total, static_cast<std::size_t>(part), static_cast<std::size_t>(parts));
  // With more parts than frames, some parts are empty: 2 frames in 3 parts give counts 0, 1 and 1.
  if (span.count == 0) return 0;
  if (auto encoded = encode(*job, output, span, stop); !encoded) return std::unexpected(std::move(encoded.error()));
  return span.count;
}

std::expected<void, Failure> render_png(std::vector<core::SceneShapes> scenes,
                                        std::vector<std::optional<core::Focus>> cameras,
                                        std::vector<core::MotionRule> rules, std::vector<float> durations,
                                        float seconds, const std::string& output, float width, float height,
                                        float scale, const StopRequest& stop) {
  // Unlike the video path, there is no timing check here: a single moment needs no frame rate.
  typeset_formulas(scenes);
  auto explanation = reconcile::explanation(std::move(scenes), std::move(cameras), std::move(rules), width, height,
                                            std::move(durations));
  if (!explanation) return std::unexpected(user(std::move(explanation.error())));
  if (auto size = check_frame(width, height, scale); !size)
    return std::unexpected(user(std::move(size.error())));
  if (stopped(stop)) return std::unexpected(interrupted);
  const render::RenderFrame frame = sample_render_frame(*explanation, width, height, seconds);
  // Rasterized at the given scale, and a failure here is reported as the user's.
  auto bitmap = render::rasterize_scaled(frame, scale);
  if (!bitmap) return std::unexpected(user(std::move(bitmap.error())));
  if (stopped(stop)) return std::unexpected(interrupted);
  auto png = encode_png(*bitmap);
  // A PNG encoding failure is internal, while a failure writing the file is the user's.
  if (!png) return std::unexpected(Failure{std::move(png.error()), true});
  if (stopped(stop)) return std::unexpected(interrupted);
  if (auto written = write_file(output, *png); !written) return std::unexpected(user(std::move(written.error())));
  return {};
}

}  // namespace morvanta::exporting
