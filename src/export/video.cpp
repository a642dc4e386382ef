#include "export/video.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/quoted.hpp"
#include "export/batch.hpp"
#include "render/raster.hpp"

namespace morvanta::exporting {
namespace {

// Values below 1 and NaN act as 1.
float effective_scale(float scale) { return std::isnan(scale) ? 1.0f : std::max(scale, 1.0f); }

// Round half away from zero, saturating into u32 (NaN gives 0).
std::uint64_t rounded_u32(float v) {
  const float r = std::round(v);
  if (!(r > 0.0f)) return 0;
  if (r >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint64_t>(r);
}

// At least 2 and even.
std::uint64_t even_at_least_2(float v) {
  const std::uint64_t n = std::max<std::uint64_t>(rounded_u32(v), 2);
  return n % 2 == 1 ? n + 1 : n;
}

}  // namespace

FrameTimes::FrameTimes(float duration, float fps) : duration_(duration), step_(fps > 0 ? 1.0f / fps : duration) {
  // A negative duration plays nothing; a non-finite one would never end.
  if (duration >= 0 && std::isfinite(duration)) time_ = 0.0f;
}

std::optional<float> FrameTimes::next() {
  const std::optional<float> current = time_;
  if (!current) return std::nullopt;
  const float t = *current;
  if (t >= duration_) {
    time_.reset();
  } else {
    float following = t + step_;
    if (following > duration_) following = duration_;
    // A step too small to move the time would repeat it forever.
    if (following > t) {
      time_ = following;
    } else {
      time_.reset();
    }
  }
  return current;
}

void FrameTimes::skip(std::size_t n) {
  for (std::size_t i = 0; i < n && next(); ++i) {
  }
}

std::size_t frame_count(float duration, float fps) {
  FrameTimes times(duration, fps);
  std::size_t count = 0;
  while (times.next()) ++count;
  return count;
}

FrameSpan nth_part(std::size_t total, std::size_t part, std::size_t parts) {
  // floor(total × k / parts), without the product that could wrap.
  const auto start = [&](std::size_t k) { return total / parts * k + total % parts * k / parts; };
  return {start(part), start(part + 1) - start(part)};
}

core::Result<void> check_timing(float fps, float duration) {
  // A rate of zero or below, -inf included, plays two frames; NaN and +inf have no step at all.
  if (std::isnan(fps) || fps == std::numeric_limits<float>::infinity())
    return std::unexpected("fps must be a finite number — pass frames per second such as 30");
  if (!std::isfinite(duration))
    return std::unexpected("the video must last a finite time — give every event a finite duration in seconds");
  if (fps > 0 && duration > 0) {
    // Frame times are summed in single precision: the step must move the largest time
    // below the end, and with it every smaller one.
    const float step = 1.0f / fps;
    const float top = std::nextafter(duration, 0.0f);
    const float spacing = std::nextafter(top, std::numeric_limits<float>::infinity()) - top;
    if (!(step > spacing * 0.5f))
      return std::unexpected("fps " + core::shortest(fps) + " is too high for a video of " +
                             core::shortest(duration) +
                             " seconds — frame times would stop advancing; use a lower frame rate");
  }
  return {};
}

std::string rate_text(float rate) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string scale_pad_filter(float picture_width, float picture_height, float box_width, float box_height) {
  const float pw = std::fmax(std::round(picture_width), 1.0f);
  const float ph = std::fmax(std::round(picture_height), 1.0f);
  const std::uint64_t bw = even_at_least_2(box_width);
  const std::uint64_t bh = even_at_least_2(box_height);
  float k = std::fmin(static_cast<float>(bw) / pw, static_cast<float>(bh) / ph);
  if (std::isnan(k)) k = static_cast<float>(bw) / pw;
  const std::uint64_t iw = even_at_least_2(std::fmin(pw * k, static_cast<float>(bw)));
  const std::uint64_t ih = even_at_least_2(std::fmin(k * ph, static_cast<float>(bh)));
  const std::uint64_t px = (bw - std::min(iw, bw)) / 2;
  const std::uint64_t py = (bh - std::min(ih, bh)) / 2;
  return "scale=" + std::to_string(iw) + ":" + std::to_string(ih) + ":flags=lanczos,pad=" + std::to_string(bw) + ":" +
         std::to_string(bh) + ":" + std::to_string(px) + ":" + std::to_string(py) + ":color=black";
}

std::string encoder_output(const std::string& path) {
  // The encoder reads "-x.mp4" as an option and "a:b.mp4" as protocol "a"; behind "file:"
  // both can only be a file of that name.
  if (path.starts_with('-') || path.find(':') != std::string::npos) return "file:" + path;
  return path;
}

std::vector<std::string> encoder_args(const ExportOptions& options, const std::string& output) {
  const float s = effective_scale(options.scale);
  const std::uint32_t w = render::pixel_extent(options.width, s);
  const std::uint32_t h = render::pixel_extent(options.height, s);
  std::vector<std::string> args{"-y", "-loglevel", "error", "-stats", "-f", "rawvideo", "-pix_fmt", "rgba"};
  args.push_back("-s");
  args.push_back(std::to_string(w) + "x" + std::to_string(h));
  args.push_back("-r");
  args.push_back(rate_text(std::fmax(options.fps, 1.0f)));
  args.push_back("-i");
  args.push_back("-");
  if (options.fit) {
    args.push_back("-vf");
    args.push_back(scale_pad_filter(options.width * s, options.height * s, options.fit->first, options.fit->second));
  }
  for (const char* arg : {"-c:v", "libx264", "-crf"}) args.emplace_back(arg);
  args.push_back(std::to_string(options.crf));
  for (const char* arg : {"-pix_fmt", "yuv420p"}) args.emplace_back(arg);
  args.push_back(encoder_output(output));
  return args;
}

std::expected<void, ExportFailure> export_mp4(const animation::Playable& playable, const ExportOptions& options,
                                              const std::string& output, const StopRequest& stop,
                                              FrameSpan span) {
  const float s = effective_scale(options.scale);
  auto encoder = Encoder::start(encoder_binary(), encoder_args(options, output));
  if (!encoder) return std::unexpected(encoder.error());

  FrameTimes times(playable.duration(), options.fps);
  times.skip(span.first);
  std::size_t left = span.count;
  // Declared after the encoder and the clock so that, on any early return, the frames still
  // being drawn are finished before the encoder's input is closed.
  FrameBatch batch(worker_pool());
  batch.start(
      [&]() -> std::optional<float> {
        if (left == 0) return std::nullopt;
        --left;
        return times.next();
      },
      draw_frames(playable, options.width, options.height, s));
  // Each frame goes to the encoder as soon as it is drawn, in time order, while the pool
  // draws the ones after it.
  for (std::size_t i = 0;; ++i) {
    const core::Result<void>* drawn = batch.wait(i);
    if (!drawn) break;
    if (!*drawn) return std::unexpected(RenderFault{drawn->error()});
    const bool stopped = stop && stop();
    if (!stopped) {
      if (auto written = encoder->write(batch.bitmap(i).data, stop); written) {
        batch.release(i);
        continue;
      } else if (!(stop && stop())) {
        return std::unexpected(written.error());
      }
    }
    encoder->kill();
    return std::unexpected(Interrupted{});
  }
  batch.finish();
  if (auto finished = encoder->finish(); !finished) return std::unexpected(finished.error());
  return {};
}

}  // namespace morvanta::exporting
