#include "export/export.hpp"

#include <cmath>

#include "reconcile/reconcile.hpp"
#include "render/raster.hpp"

namespace morvanta::exporting {
namespace {

Failure user(std::string message) { return Failure{std::move(message), false}; }

}  // namespace

std::expected<void, Failure> render_video(std::vector<core::SceneShapes> scenes,
                                          std::vector<std::optional<core::Focus>> cameras,
                                          std::vector<core::MotionRule> rules, std::vector<float> durations,
                                          const std::string& output, float width, float height, float fps,
                                          float scale) {
  // Before anything else, even the scenes; a NaN scale passes and acts as 1.
  if (scale <= 0) return std::unexpected(user("scale must be positive"));
  auto explanation = reconcile::explanation(std::move(scenes), std::move(cameras), std::move(rules), width, height,
                                            std::move(durations));
  if (!explanation) return std::unexpected(user(std::move(explanation.error())));
  // Refused before the encoder starts: these would otherwise never finish or fail per frame.
  if (auto timing = check_timing(fps, explanation->duration()); !timing)
    return std::unexpected(user(std::move(timing.error())));
  const float s = std::isnan(scale) ? 1.0f : std::max(scale, 1.0f);
  if (auto viewport = render::check_viewport(render::pixel_extent(width, s), render::pixel_extent(height, s));
      !viewport)
    return std::unexpected(user(std::move(viewport.error())));

  const ExportOptions options{std::nullopt, fps, width, height, 23, scale};
  auto exported = export_mp4(*explanation, options, output);
  if (exported) return {};
  if (const auto* fault = std::get_if<RenderFault>(&exported.error()))
    return std::unexpected(Failure{fault->message, true});
  return std::unexpected(user("export failed: " + describe(std::get<ExportError>(exported.error()))));
}

std::expected<void, Failure> render_png(std::vector<core::SceneShapes> scenes,
                                        std::vector<std::optional<core::Focus>> cameras,
                                        std::vector<core::MotionRule> rules, std::vector<float> durations,
                                        float seconds, const std::string& output, float width, float height,
                                        float scale) {
  auto explanation = reconcile::explanation(std::move(scenes), std::move(cameras), std::move(rules), width, height,
                                            std::move(durations));
  if (!explanation) return std::unexpected(user(std::move(explanation.error())));
  const render::RenderFrame frame = sample_render_frame(*explanation, width, height, seconds);
  auto bitmap = render::rasterize_scaled(frame, scale);
  if (!bitmap) return std::unexpected(user(std::move(bitmap.error())));
  auto png = encode_png(*bitmap);
  if (!png) return std::unexpected(Failure{std::move(png.error()), true});
  if (auto written = write_file(output, *png); !written) return std::unexpected(user(std::move(written.error())));
  return {};
}

}  // namespace morvanta::exporting
