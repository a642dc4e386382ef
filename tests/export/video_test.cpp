#include "export/video.hpp"

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <atomic>
#include <cmath>
#include <set>

#include "export/batch.hpp"
#include "export/frame.hpp"
#include "fake_encoder.hpp"
#include "render/raster.hpp"

namespace morvanta::exporting {
namespace {

using testing::EncoderVariable;
using testing::FakeEncoder;

// A red square sliding right and a translucent dot growing, over `length` seconds.
class Slide final : public animation::Playable {
 public:
  explicit Slide(float length) : length_(length) {}
  std::string name() const override { return "slide"; }
  float duration() const override { return length_; }
  std::vector<core::ConcreteNode> resolve(float progress) const override {
    const float p = std::clamp(progress, 0.0f, 1.0f);
    return {core::ConcreteFillRect{{1, 0, 0, 1}, 2 + 20 * p, 4, 6, 6},
            core::ConcreteDot{{0.2f, 0.6f, 1, 0.5f}, 16, 8, 1 + 5 * p},
            core::ConcretePrimitive{core::concrete::Rect{8, 3},
                                    {{10, 10}, {1, 1}, {0, 0}, 30 * p},
                                    1,
                                    core::Style{{0, 1, 0, 0.7f}, {1, 1, 1, 1}, 1}}};
  }
  std::vector<core::ConcreteNode> resolve_at(float t) const override { return resolve(length_ == 0 ? 1 : t / length_); }

 private:
  float length_;
};

// A glyph outline creeping by a hundredth of a pixel and turning by a hundredth of a degree per
// frame, and one whose control point bends as little, beside one that holds still.
class Creep final : public animation::Playable {
 public:
  std::string name() const override { return "creep"; }
  float duration() const override { return 1; }
  std::vector<core::ConcreteNode> resolve(float progress) const override {
    const float k = std::round(progress * 30);
    const core::Style style{{1, 0.8f, 0.2f, 1}, {1, 1, 1, 1}, 0};
    core::Path bent = *glyph_;
    std::get<core::Cubic>(bent.segments[1]).ctrl2.y += 0.01f * k;
    return {core::ConcretePrimitive{core::concrete::Path{glyph_}, {{5 + 0.01f * k, 4}, {1, 1}, {0, 0}, 0.01f * k}, 1,
                                    style},
            core::ConcretePrimitive{core::concrete::Path{bent}, {{18, 4}, {1, 1}, {0, 0}, 0}, 1, style},
            core::ConcretePrimitive{core::concrete::Path{glyph_}, {{31, 4}, {1, 1}, {0, 0}, 0}, 1, style}};
  }
  std::vector<core::ConcreteNode> resolve_at(float t) const override { return resolve(t); }

 private:
  core::SharedPath glyph_ =
      core::Path{{core::Move{{0, 0}}, core::Cubic{{0, 0}, {2, 7}, {6, 9}, {9, 0}}, core::Close{}}, true};
};

TEST(FrameBatch, OutlinesThatChangeByALittleAreDrawnAsAStillDrawsThem) {
  const Creep creep;
  std::vector<float> times;
  for (FrameTimes t(1, 30); auto time = t.next();) times.push_back(*time);
  oneapi::tbb::task_arena two(2);
  FrameBatch batch(two);
  batch.start(clock_of(times), draw_frames(creep, 48, 16, 3));
  for (std::size_t i = 0; batch.wait(i); ++i) {
    EXPECT_EQ(batch.bitmap(i), *render::rasterize_scaled(sample_render_frame(creep, 48, 16, times[i]), 3)) << i;
    batch.release(i);
  }
}

TEST(SampleRenderFrame, CommandsOfTheMomentWithNameSizeAndTime) {
  const Slide slide(2);
  const render::RenderFrame frame = sample_render_frame(slide, 32, 16, 1);
  EXPECT_EQ(frame.name, "slide");
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 16);
  EXPECT_EQ(frame.time, 1);
  EXPECT_EQ(frame.commands, render::render_commands(slide.resolve(0.5f)));
}

TEST(RenderBatch, SameBitmapsOnOneOrManyThreadsAndRuns) {
  const Slide slide(1);
  std::vector<float> times;
  for (FrameTimes t(1, 10); auto time = t.next();) times.push_back(*time);
  oneapi::tbb::task_arena one(1), many(2);
  const auto serial = render_batch(slide, times, 32, 16, 1.5f, one);
  const auto parallel = render_batch(slide, times, 32, 16, 1.5f, many);
  const auto again = render_batch(slide, times, 32, 16, 1.5f, worker_pool());
  ASSERT_TRUE(serial && parallel && again);
  ASSERT_EQ(serial->size(), times.size());
  EXPECT_EQ(*serial, *parallel);
  EXPECT_EQ(*serial, *again);
  // In time order: each bitmap is that time's frame, drawn at the scaled size.
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_EQ((*serial)[i], *render::rasterize_scaled(sample_render_frame(slide, 32, 16, times[i]), 1.5f)) << i;
  EXPECT_EQ(render_batch(slide, times, 1e9f, 16, 1, one).error(), "viewport is at least 1x1");
}

TEST(FrameBatch, RecycledBitmapsAreOverwrittenWhole) {
  const Slide slide(1);
  const std::vector<float> times{0, 0.25f, 0.5f, 0.75f, 1};
  FrameBatch batch(worker_pool());
  batch.start(clock_of(times), draw_frames(slide, 32, 16, 1));
  for (std::size_t i = 0; batch.wait(i); ++i) batch.release(i);
  // Fewer frames of other times, at another size, into the same canvases.
  batch.start(clock_of(std::span(times).subspan(3, 2)), draw_frames(slide, 8, 4, 1));
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(batch.wait(i));
    EXPECT_EQ(batch.bitmap(i), *render::rasterize(sample_render_frame(slide, 8, 4, times[3 + i]))) << i;
    batch.release(i);
  }
  EXPECT_FALSE(batch.wait(2));
}

TEST(FrameBatch, FramesReleasedInOrderReuseAFewBitmaps) {
  // Taken and released one by one, as the export writes them: every frame is right and in
  // order, the window sliding on without a pause, and the pool never runs more than
  // frames_ahead() past the last release, so no more bitmaps than that are ever made,
  // however many frames go by.
  const Slide slide(1);
  std::vector<float> times;
  for (FrameTimes t(1, 30); auto time = t.next();) times.push_back(*time);
  oneapi::tbb::task_arena two(2);
  FrameBatch batch(two);
  ASSERT_EQ(batch.frames_ahead(), 3u);
  std::set<const std::uint8_t*> storage;
  batch.start(clock_of(times), draw_frames(slide, 32, 16, 1));
  std::size_t i = 0;
  for (; batch.wait(i); ++i) {
    ASSERT_TRUE(*batch.wait(i));
    EXPECT_EQ(batch.bitmap(i), *render::rasterize(sample_render_frame(slide, 32, 16, times[i]))) << times[i];
    storage.insert(batch.bitmap(i).data.data());
    batch.release(i);
  }
  EXPECT_EQ(i, times.size());
  EXPECT_LE(storage.size(), batch.frames_ahead());
}

TEST(FrameBatch, AFailingFrameReachesTheCallerAndStopsTheDrawing) {
  // A clock that would run for ever; the frame of time 10 fails.
  float next = 0;
  std::atomic<int> drawings = 0;
  FrameBatch batch(worker_pool());
  batch.start([&]() -> std::optional<float> { return next++; },
              [&](float time, render::Canvas&) -> core::Result<void> {
                ++drawings;
                if (time == 10) return std::unexpected("frame 10 refused — draw less");
                return {};
              });
  for (std::size_t i = 0; i < 10; ++i) {
    ASSERT_TRUE(*batch.wait(i)) << i;
    batch.release(i);
  }
  const core::Result<void>* failed = batch.wait(10);
  ASSERT_TRUE(failed && !*failed);
  EXPECT_EQ(failed->error(), "frame 10 refused — draw less");
  batch.finish();
  // Nothing past the window of the frames released is drawn.
  EXPECT_LE(drawings.load(), 10 + static_cast<int>(batch.frames_ahead()));
}

TEST(ExportMp4, WritesEveryFrameInTimeOrderThenWaits) {
  FakeEncoder fake(FakeEncoder::recorder());
  EncoderVariable variable(fake.program());
  const Slide slide(2.5f);
  const ExportOptions options{std::nullopt, 1, 32, 16, 23, 0.5f};
  ASSERT_TRUE(export_mp4(slide, options, "o.mp4"));
  EXPECT_EQ(fake.args(), encoder_args(options, "o.mp4"));

  std::vector<std::uint8_t> expected;
  for (float t : {0.0f, 1.0f, 2.0f, 2.5f}) {
    const auto bitmap = render::rasterize(sample_render_frame(slide, 32, 16, t));
    expected.insert(expected.end(), bitmap->data.begin(), bitmap->data.end());
  }
  EXPECT_EQ(fake.input(), expected);
}

TEST(ExportMp4, FinishesWhenThePoolHasNoWorkers) {
  // Frames must still get drawn while the caller waits for them in order.
  using oneapi::tbb::global_control;
  const global_control single(global_control::max_allowed_parallelism, 1);
  FakeEncoder fake(FakeEncoder::recorder());
  EncoderVariable variable(fake.program());
  ASSERT_TRUE(export_mp4(Slide(1), {std::nullopt, 30, 4, 2, 23, 1}, "o.mp4"));
  EXPECT_EQ(fake.input().size(), 31u * 4 * 2 * 4);
}

TEST(ExportMp4, MoreThanOneBatchAndNoFramesForANegativeDuration) {
  FakeEncoder fake(FakeEncoder::recorder());
  EncoderVariable variable(fake.program());
  ASSERT_TRUE(export_mp4(Slide(1), {std::nullopt, 30, 4, 2, 23, 1}, "o.mp4"));
  EXPECT_EQ(fake.input().size(), 31u * 4 * 2 * 4);
  ASSERT_TRUE(export_mp4(Slide(-1), {std::nullopt, 30, 4, 2, 23, 1}, "o.mp4"));
  EXPECT_TRUE(fake.input().empty());
}

TEST(ExportMp4, AStopRequestEndsTheEncoderBeforeTheNextFrame) {
  // Killed, the stand-in never gets past reading its input.
  FakeEncoder fake("cat > \"$DIR/input\"\necho finished > \"$DIR/finished\"");
  EncoderVariable variable(fake.program());
  int asked = 0;
  const auto exported =
      export_mp4(Slide(1), {std::nullopt, 30, 4, 2, 23, 1}, "o.mp4", [&] { return ++asked == 12; });
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.error(), ExportFailure{Interrupted{}});
  EXPECT_EQ(asked, 12);  // once per frame, and not again after the stop
  EXPECT_FALSE(std::filesystem::exists(fake.file("finished")));
}

// The encoder-side failure of an export, by value.
ExportError export_error_of(const std::expected<void, ExportFailure>& exported) {
  EXPECT_FALSE(exported);
  return exported ? ExportError{} : std::get<ExportError>(exported.error());
}

TEST(ExportMp4, EncoderFailures) {
  const Slide slide(1);
  const ExportOptions options{std::nullopt, 30, 64, 64, 23, 1};
  {
    EncoderVariable variable("/nonexistent/ffmpeg");
    EXPECT_EQ(export_error_of(export_mp4(slide, options, "o.mp4")), ExportError{export_error::EncoderNotFound{}});
  }
  {
    FakeEncoder fake("cat > /dev/null; exit 1");
    EncoderVariable variable(fake.program());
    EXPECT_EQ(export_error_of(export_mp4(slide, options, "o.mp4")), ExportError{export_error::EncoderFailed{256}});
  }
  {
    FakeEncoder fake("exit 0");  // leaves before reading: 31 frames of 256 KiB overflow the pipe
    EncoderVariable variable(fake.program());
    EXPECT_EQ(export_error_of(export_mp4(slide, {std::nullopt, 30, 256, 256, 23, 1}, "o.mp4")),
              ExportError{export_error::Io{EPIPE}});
  }
}

}  // namespace
}  // namespace morvanta::exporting
