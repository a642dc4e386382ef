/*
 * Encoder::start launches an external program with an argument list, and write sends bytes to its
 * stdin. finish waits for the program and reports its wait status. Failures are ExportError
 * variants whose describe text is checked literally. FakeEncoder writes small shell scripts that
 * play the encoder, recording arguments and input or exiting and dying in chosen ways. Some tests
 * touch process-wide state (the MORVANTA_FFMPEG variable, descriptor 0, SIGPIPE handling) and
 * restore or check it.
 */
#include "export/encoder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "fake_encoder.hpp"

namespace morvanta::exporting {
namespace {

using testing::EncoderVariable;
using testing::FakeEncoder;

TEST(ExportError, DiagnosticForms) {
  EXPECT_EQ(describe(export_error::EncoderNotFound{}), "EncoderNotFound");
  // The raw wait status is printed unchanged. 256 is exit code 1 shifted left by 8, while 9 is
  // death by signal 9.
  EXPECT_EQ(describe(export_error::EncoderFailed{256}), "EncoderFailed(ExitStatus(unix_wait_status(256)))");
  EXPECT_EQ(describe(export_error::EncoderFailed{9}), "EncoderFailed(ExitStatus(unix_wait_status(9)))");
  // errno 32 maps to BrokenPipe. An errno with no specific kind, such as 5, shows as Uncategorized
  // with the system message.
  EXPECT_EQ(describe(export_error::Io{32}), "Io(Os { code: 32, kind: BrokenPipe, message: \"Broken pipe\" })");
  EXPECT_EQ(describe(export_error::Io{5}), "Io(Os { code: 5, kind: Uncategorized, message: \"Input/output error\" })");
}

// Unset gives ffmpeg. Once set, the value is used verbatim, even when empty or padded with spaces.
TEST(EncoderBinary, VariableVerbatimElseFfmpeg) {
  unsetenv("MORVANTA_FFMPEG");
  EXPECT_EQ(encoder_binary(), "ffmpeg");
  {
    EncoderVariable empty("");
    EXPECT_EQ(encoder_binary(), "");
  }
  EncoderVariable set(" /opt/ff mpeg ");
  EXPECT_EQ(encoder_binary(), " /opt/ff mpeg ");
}

// A missing path, an empty name, a directory and an unknown name all fail already in start, with
// EncoderNotFound.
TEST(Encoder, CannotStart) {
  for (const std::string program : {"/nonexistent/ffmpeg", "", "/tmp", "morvanta-no-such-program"}) {
    SCOPED_TRACE(program);
    const auto started = Encoder::start(program, {});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), ExportError{export_error::EncoderNotFound{}});
  }
}

// Spaces, shell characters and an empty string arrive unchanged, so no shell parses the arguments.
// The two writes reach the child concatenated, in order.
TEST(Encoder, PassesArgumentsVerbatimAndBytesInOrder) {
  FakeEncoder fake(FakeEncoder::recorder());
  auto encoder = Encoder::start(fake.program(), {"-s", "2x1", "a b", "$HOME", "; rm -rf /", ""});
  ASSERT_TRUE(encoder);
  const std::vector<std::uint8_t> first{1, 2, 3}, second{4, 5};
  ASSERT_TRUE(encoder->write(first));
  ASSERT_TRUE(encoder->write(second));
  ASSERT_TRUE(encoder->finish());
  EXPECT_EQ(fake.args(), (std::vector<std::string>{"-s", "2x1", "a b", "$HOME", "; rm -rf /", ""}));
  EXPECT_EQ(fake.input(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

// The pipe then takes descriptor 0 itself: spawning must still hand it over as stdin.
TEST(Encoder, FeedsTheChildEvenWhenOurStdinIsClosed) {
  const int saved = dup(STDIN_FILENO);
  close(STDIN_FILENO);
  FakeEncoder fake(FakeEncoder::recorder());
  auto encoder = Encoder::start(fake.program(), {});
  // stdin is restored right after start, before any assertion can return early.
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_TRUE(encoder);
  ASSERT_TRUE(encoder->write(std::vector<std::uint8_t>{7, 8}));
  ASSERT_TRUE(encoder->finish());
  EXPECT_EQ(fake.input(), (std::vector<std::uint8_t>{7, 8}));
}

TEST(Encoder, FailureStatusesAreReported) {
  struct Case {
    const char* body;
    int status;
  };
  // Exit codes 1 and 3 appear shifted by 8 (256 and 768). kill -9 leaves the raw signal number 9.
  for (const Case c :
       {Case{"cat > /dev/null; exit 1", 256}, Case{"cat > /dev/null; exit 3", 768}, Case{"kill -9 $$", 9}}) {
    SCOPED_TRACE(c.body);
    FakeEncoder fake(c.body);
    auto encoder = Encoder::start(fake.program(), {});
    ASSERT_TRUE(encoder);
    EXPECT_EQ(encoder->finish().error(), ExportError{export_error::EncoderFailed{c.status}});
  }
}

TEST(Encoder, DeadReaderIsBrokenPipeNotASignal) {
  // This test binary keeps the default SIGPIPE action: a stray signal would kill it.
  struct sigaction current {};
  sigaction(SIGPIPE, nullptr, &current);
  ASSERT_EQ(current.sa_handler, SIG_DFL);

  FakeEncoder fake("exit 0");
  auto encoder = Encoder::start(fake.program(), {});
  ASSERT_TRUE(encoder);
  // 8 MiB is far more than a pipe buffers, so the write must meet the read end after the child has
  // exited.
  const std::vector<std::uint8_t> frame(8 << 20);
  const auto written = encoder->write(frame);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), ExportError{export_error::Io{EPIPE}});
  // Nothing is left pending to strike later.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// Killed while taking frames, it is reported as killed, not as a reader that quit.
TEST(Encoder, ReaderKilledMidStreamIsASignalStatus) {
  // Each child reads 1000 bytes and then kills itself. The failed write must then report
  // EncoderFailed with a signalled status rather than Io.
  for (const char* body : {"head -c 1000 > /dev/null; kill -9 $$", "head -c 1000 > /dev/null; kill -INT $$"}) {
    SCOPED_TRACE(body);
    FakeEncoder fake(body);
    auto encoder = Encoder::start(fake.program(), {});
    ASSERT_TRUE(encoder);
    const auto written = encoder->write(std::vector<std::uint8_t>(8 << 20));
    ASSERT_FALSE(written);
    const auto* failed = std::get_if<export_error::EncoderFailed>(&written.error());
    ASSERT_NE(failed, nullptr) << describe(written.error());
    EXPECT_TRUE(WIFSIGNALED(failed->wait_status));
  }
}

// A terminal's Ctrl-C goes to the foreground process group; the encoder is not in ours.
TEST(Encoder, RunsInAProcessGroupOfItsOwn) {
  // The script records its pid and its process group, read from field 5 of /proc stat. A group
  // equal to the pid means the child leads a group of its own.
  FakeEncoder fake("echo $$ $(cut -d' ' -f5 /proc/$$/stat) > \"$DIR/group\"; cat > /dev/null");
  auto encoder = Encoder::start(fake.program(), {});
  ASSERT_TRUE(encoder);
  ASSERT_TRUE(encoder->finish());
  pid_t pid = 0, group = 0;
  std::ifstream(fake.file("group")) >> pid >> group;
  EXPECT_EQ(group, pid);
  EXPECT_NE(group, getpgrp());
}

}  // namespace
}  // namespace morvanta::exporting
