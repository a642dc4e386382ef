/*
 * Pins down frame timing and the encoder command line for video export. FrameTimes yields times by
 * repeated single-precision addition and ends exactly on the duration, and skip must replay those
 * same additions. nth_part splits a frame count into contiguous, near-equal spans. check_timing
 * refuses rates and durations whose times never end. rate_text, scale_pad_filter, encoder_args and
 * encoder_output build the encoder's argument list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "export/video.hpp"

namespace morvanta::exporting {
namespace {

// Drains the sequence until next returns an empty optional. This terminates only because
// FrameTimes always ends, which the AlwaysEnd test checks.
std::vector<float> all_times(float duration, float fps) {
  FrameTimes times(duration, fps);
  std::vector<float> out;
  while (auto t = times.next()) out.push_back(*t);
  return out;
}

TEST(FrameTimes, AccumulateInSinglePrecisionAndEndOnTheDuration) {
  EXPECT_EQ(all_times(2.5f, 1), (std::vector<float>{0, 1, 2, 2.5f}));
  EXPECT_EQ(all_times(3, 0), (std::vector<float>{0, 3}));
  EXPECT_EQ(all_times(3, -4), (std::vector<float>{0, 3}));
  EXPECT_EQ(all_times(5, 0.5f), (std::vector<float>{0, 2, 4, 5}));
  EXPECT_EQ(all_times(0, 30), (std::vector<float>{0}));
  EXPECT_TRUE(all_times(-1, 30).empty());

  const auto one = all_times(1, 30);
  // Thirty steps of 1/30 plus the starting 0 make 31 times, and the last lands exactly on 1.0.
  EXPECT_EQ(one.size(), 31u);
  EXPECT_EQ(one.back(), 1.0f);
  // Repeated addition, not index × step: the sum lands just below 2 and 2 follows it.
  const auto two = all_times(2, 30);
  // Sixty additions stop at 1.9999994, still short of 2, so the duration is appended as a 62nd
  // time instead of replacing the 61st.
  ASSERT_EQ(two.size(), 62u);
  EXPECT_EQ(two[60], 1.9999994f);
  EXPECT_EQ(two[61], 2.0f);
  float t = 0;
  // Rebuilds the same float accumulation and compares each of times 1 to 60 bit for bit.
  for (std::size_t i = 1; i < 61; ++i) EXPECT_EQ(two[i], t += 1.0f / 30) << i;
}

TEST(FrameTimes, AlwaysEnd) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN or infinite duration produces no times at all. A NaN rate behaves like a non-positive
  // rate: 0, then the duration.
  EXPECT_TRUE(all_times(nan, 30).empty());
  EXPECT_TRUE(all_times(inf, 30).empty());
  EXPECT_EQ(all_times(1, nan), (std::vector<float>{0, 1}));
}

TEST(FrameTimes, SkipReplaysTheAdditions) {
  // From frame n on, a skipping sequence gives exactly the times of the whole one: a part
  // of a video that restarted at 0 or computed n × step would show other moments.
  for (const auto& [duration, fps] : {std::pair{2.0f, 30.0f}, {7.3f, 29.97f}, {2.5f, 1.0f}, {3.0f, 0.0f}}) {
    const auto whole = all_times(duration, fps);
    // Skips cover none, one, half, all but the last, exactly all, and past the end. The min clamps
    // the expected tail, so skipping past the end must yield nothing.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, whole.size() / 2, whole.size() - 1, whole.size(),
                          whole.size() + 5}) {
      FrameTimes times(duration, fps);
      times.skip(n);
      std::vector<float> rest;
      while (auto t = times.next()) rest.push_back(*t);
      const auto from = whole.begin() + static_cast<std::ptrdiff_t>(std::min(n, whole.size()));
      EXPECT_EQ(rest, std::vector<float>(from, whole.end())) << duration << " s at " << fps << ", skip " << n;
    }
  }
}

// For every total, including the largest size_t, the spans must start at 0, follow one another
// without gap or overlap, end exactly at total, and differ in size by at most one frame. With 0
// frames in 64 parts every span is empty.
TEST(FrameTimes, PartsCoverEveryFrameOnceInOrder) {
  constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
  for (const std::size_t total : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{62}, most}) {
    for (const std::size_t parts : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
      std::size_t next = 0, smallest = most, largest = 0;
      for (std::size_t part = 0; part < parts; ++part) {
        const FrameSpan span = nth_part(total, part, parts);
        EXPECT_EQ(span.first, next) << total << " frames, part " << part << " of " << parts;
        next = span.first + span.count;
        smallest = std::min(smallest, span.count);
        largest = std::max(largest, span.count);
      }
      EXPECT_EQ(next, total) << total << " frames in " << parts << " parts";
      EXPECT_LE(largest - smallest, 1u) << total << " frames in " << parts << " parts";
    }
  }
  // frame_count must agree with the number of times FrameTimes yields, for example 62 for 2 s at
  // 30 fps.
  EXPECT_EQ(frame_count(2, 30), 62u);
  EXPECT_EQ(frame_count(-1, 30), 0u);
}

TEST(CheckTiming, RefusesRatesAndDurationsThatNeverEnd) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float fps, duration;
    const char* message;  // empty when accepted
  };
  const char* finite_fps = "fps must be a finite number — pass frames per second such as 30";
  const char* finite_duration = "the video must last a finite time — give every event a finite duration in seconds";
  // Zero, negative and -inf rates are accepted because they fall into the two-frame case. NaN or
  // +inf rates and non-finite durations are refused. A rate so high that adding its step no longer
  // changes times near the duration is refused with the rate and duration printed.
  for (const Case c : {
           Case{30, 10, ""},
           Case{0, 10, ""},
           Case{-5, 10, ""},
           Case{1e6f, 10, ""},
           Case{30, 0, ""},
           Case{nan, 10, finite_fps},
           Case{inf, 10, finite_fps},
           Case{-inf, 10, ""},  // like any rate below zero: two frames
           Case{30, inf, finite_duration},
           Case{30, nan, finite_duration},
           Case{1e30f, 1,
                "fps 1e+30 is too high for a video of 1 seconds — frame times would stop "
                "advancing; use a lower frame rate"},
           Case{2e7f, 10,
                "fps 2e+07 is too high for a video of 10 seconds — frame times would stop advancing; use a lower "
                "frame rate"},
       }) {
    SCOPED_TRACE(c.fps);
    const auto checked = check_timing(c.fps, c.duration);
    if (*c.message == '\0') {
      EXPECT_TRUE(checked);
      // What is accepted terminates on its own with the last time at the duration.
      if (c.fps < 1e5f && c.duration > 0) {
        EXPECT_EQ(all_times(c.duration, c.fps).back(), c.duration);
      }
    } else {
      EXPECT_EQ(checked.error(), c.message);
    }
  }
}

// The text is the shortest decimal that reads back as the same float and never uses an exponent:
// 1e-5 prints as 0.00001, and whole rates carry no decimal point.
TEST(RateText, ShortestRoundTripWithoutExponent) {
  for (const auto& [rate, text] : {std::pair{30.0f, "30"},
                                   {29.97f, "29.97"},
                                   {1.0f, "1"},
                                   {0.5f, "0.5"},
                                   {23.976f, "23.976"},
                                   {120.0f, "120"},
                                   {1e-5f, "0.00001"}}) {
    EXPECT_EQ(rate_text(rate), text);
  }
}

// Odd box sides are rounded up to even: a 1000x1000 picture in 1280x721 scales to 722x722 and pads
// to 1280x722, with x offset (1280-722)/2 = 279. 100x400 in 641x480 scales to 120x480 inside
// 642x480, offset 261. Zero sizes still give 2x2. With a NaN width the picture becomes 10x100,
// centred at 45.
TEST(ScalePadFilter, FitsTheLargestEvenPictureAndCentresIt) {
  struct Case {
    float pw, ph, bw, bh;
    const char* filter;
  };
  for (const Case c : {
           Case{1920, 1080, 1280, 720, "scale=1280:720:flags=lanczos,pad=1280:720:0:0:color=black"},
           Case{1000, 1000, 1280, 721, "scale=722:722:flags=lanczos,pad=1280:722:279:0:color=black"},
           Case{100, 400, 641, 480, "scale=120:480:flags=lanczos,pad=642:480:261:0:color=black"},
           Case{0, 0, 0, 0, "scale=2:2:flags=lanczos,pad=2:2:0:0:color=black"},
           Case{NAN, 10, 100, 100, "scale=10:100:flags=lanczos,pad=100:100:45:0:color=black"},
       }) {
    EXPECT_EQ(scale_pad_filter(c.pw, c.ph, c.bw, c.bh), c.filter);
  }
}

TEST(EncoderArgs, ExactListInOrder) {
  // Every list shares this head and tail, and only the size, rate and optional -vf filter vary
  // between them.
  const std::vector<std::string> head{"-y", "-loglevel", "error", "-stats", "-f", "rawvideo", "-pix_fmt", "rgba", "-s"};
  const std::vector<std::string> tail{"-c:v", "libx264", "-crf", "23", "-pix_fmt", "yuv420p", "out dir/v.mp4"};
  auto expect = [&](std::vector<std::string> middle) {
    std::vector<std::string> all = head;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The size is width and height times the scale: 1280x720 at 1.5 gives 1920x1080.
  EXPECT_EQ(encoder_args({std::nullopt, 29.97f, 1280, 720, 23, 1.5f}, "out dir/v.mp4"),
            expect({"1920x1080", "-r", "29.97", "-i", "-"}));
  // A rate below 1 is announced as 1; a scale below 1 or NaN acts as 1.
  EXPECT_EQ(encoder_args({std::nullopt, 0, 100.5f, 0, 23, 0.5f}, "out dir/v.mp4"),
            expect({"101x1", "-r", "1", "-i", "-"}));
  EXPECT_EQ(encoder_args({std::nullopt, 0.5f, 640, 360, 23, NAN}, "out dir/v.mp4"),
            expect({"640x360", "-r", "1", "-i", "-"}));
  // With a target size, the frames are sent at their scaled size (960x540 at scale 2 is
  // 1920x1080), and -vf scales and pads them to 1280x720.
  EXPECT_EQ(
      encoder_args({std::pair{1280.0f, 720.0f}, 30, 960, 540, 23, 2}, "out dir/v.mp4"),
      expect({"1920x1080", "-r", "30", "-i", "-", "-vf", "scale=1280:720:flags=lanczos,pad=1280:720:0:0:color=black"}));
}

TEST(EncoderOutput, OnlyPathsTheEncoderWouldMisreadAreMarkedAsFiles) {
  // Paths that start with '-' or contain ':' gain a "file:" prefix, even one that already starts
  // with "file:". A dash later in the path, and the empty path, pass through unchanged.
  for (const auto& [path, argument] : std::vector<std::pair<std::string, std::string>>{
           {"-x.mp4", "file:-x.mp4"},
           {"-", "file:-"},
           {"a:b.mp4", "file:a:b.mp4"},
           {"/tmp/x:y/v.mp4", "file:/tmp/x:y/v.mp4"},
           {"file:v.mp4", "file:file:v.mp4"},
           {"v.mp4", "v.mp4"},
           {"out dir/-v.mp4", "out dir/-v.mp4"},
           {"/tmp/v-1.mp4", "/tmp/v-1.mp4"},
           {"", ""},
       }) {
    EXPECT_EQ(encoder_output(path), argument) << path;
    // The output path argument is always the last one, whatever the options.
    EXPECT_EQ(encoder_args({}, path).back(), argument) << path;
  }
}

}  // namespace
}  // namespace morvanta::exporting
