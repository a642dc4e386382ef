#pragma once
// H.264 video through the external encoder: raw RGBA frames piped in, in time order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "animation/playable.hpp"
#include "core/value.hpp"
#include "export/encoder.hpp"

namespace morvanta::exporting {

struct ExportOptions {
  std::optional<std::pair<float, float>> fit;  // box the encoder scales and pads into
  float fps = 30;
  float width = 1280;  // frame size at scale 1
  float height = 720;
  std::uint32_t crf = 23;
  float scale = 1;  // below 1 acts as 1
};

// A frame that could not be drawn: an invariant failure, not the user's.
struct RenderFault {
  std::string message;
  friend bool operator==(const RenderFault&, const RenderFault&) = default;
};
// The caller asked to stop (Ctrl-C): the encoder has been ended.
struct Interrupted {
  friend bool operator==(const Interrupted&, const Interrupted&) = default;
};
using ExportFailure = std::variant<ExportError, RenderFault, Interrupted>;

// Asked on the calling thread before each frame goes to the encoder, and when a signal
// interrupts the writing: true ends the export.
using StopRequest = std::function<bool()>;

// Frame times 0, step, 2 steps, ... by repeated single-precision addition, the last exactly
// the duration. Stops early rather than repeat a time, so it always ends.
class FrameTimes {
 public:
  FrameTimes(float duration, float fps);
  std::optional<float> next();
  // Passes over the next n times, by the same additions that would produce them.
  void skip(std::size_t n);

 private:
  float duration_;
  float step_;
  std::optional<float> time_;
};

// Frames first .. first + count - 1 of a video's frame times, counting from 0.
struct FrameSpan {
  std::size_t first = 0;
  std::size_t count = std::numeric_limits<std::size_t>::max();
};

// How many frame times a video of `duration` seconds at `fps` has.
std::size_t frame_count(float duration, float fps);

// Part `part` (from 0) of `parts` contiguous spans that cover `total` frames in order, their
// sizes differing by at most one.
FrameSpan nth_part(std::size_t total, std::size_t part, std::size_t parts);

// Refuses rates and durations whose frame times would never reach the end: non-finite
// values, and rates so high that adding their step no longer advances the time.
core::Result<void> check_timing(float fps, float duration);

// The shortest decimal that reads back as the same float, without exponent.
std::string rate_text(float rate);

// "scale={}:{}:flags=lanczos,pad={}:{}:{}:{}:color=black": the largest even size of the
// picture's aspect that fits the even box, centred in it.
std::string scale_pad_filter(float picture_width, float picture_height, float box_width, float box_height);

// The output path as the encoder's last argument: unchanged, except that a path the encoder
// would take for an option or a protocol gets the "file:" prefix.
std::string encoder_output(const std::string& path);

// The encoder's arguments after the program name.
std::vector<std::string> encoder_args(const ExportOptions& options, const std::string& output);

// With a stop request that comes true, the encoder is killed and waited for, and the result
// is Interrupted; whatever it wrote to `output` stays. Only the frames of `span` (all of them
// by default) are encoded, with the same encoder arguments and frame times whatever the span,
// so the spans of one video, encoded apart and joined, make the video a single export makes.
std::expected<void, ExportFailure> export_mp4(const animation::Playable& playable, const ExportOptions& options,
                                              const std::string& output, const StopRequest& stop = {},
                                              FrameSpan span = {});

}  // namespace morvanta::exporting
