/*
 * Exercises Child::spawn and collect through /bin/sh with captured streams: both pipes must be
 * drained together, the child gets an empty stdin, only descriptors 0–2 and exactly the given
 * environment, and start failures come back as errno values.
 */
#include "system/process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace morvanta::system {
namespace {

std::expected<ChildOutput, int> run(const std::string& script, const std::vector<std::string>* environment = nullptr) {
  auto child = Child::spawn("/bin/sh", {"-c", script}, ChildStreams{.capture = true}, environment);
  if (!child) return std::unexpected(child.error());
  return child->collect();
}

// A child that fills its stderr pipe while we would still be reading stdout must not stall.
TEST(Child, CapturesBothStreamsPastThePipeSize) {
  // Stdout gets 600000 bytes and stderr 400000, each far beyond a default 64 KiB Linux pipe
  // buffer, with the stderr run between the two stdout runs.
  const auto output = run("head -c 300000 /dev/zero | tr '\\0' o; head -c 400000 /dev/zero | tr '\\0' e >&2; "
                          "head -c 300000 /dev/zero | tr '\\0' o; exit 3");
  ASSERT_TRUE(output);
  EXPECT_EQ(output->out, std::string(600000, 'o'));
  EXPECT_EQ(output->err, std::string(400000, 'e'));
  // Raw wait status: exit code 3 sits in bits 8–15, so 3 << 8 = 768.
  EXPECT_EQ(output->wait_status, 3 << 8);
}

TEST(Child, GetsEmptyInputAndNothingElseOfOurs) {
  const int leaked = open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(leaked, 3);
  const auto output = run("cat; ls /proc/$$/fd");
  close(leaked);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->out, "0\n1\n2\n");
}

TEST(Child, RunsWithTheGivenEnvironmentAndArgumentsVerbatim) {
  const std::vector<std::string> environment{"GREETING=a b;$HOME"};
  const auto output = run("printf '%s' \"$GREETING\"; printf '|%s' \"$HOME\"", &environment);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->out, "a b;$HOME|");
}

TEST(Child, StartFailuresAreErrorNumbers) {
  EXPECT_EQ(Child::spawn("morvanta-no-such-program", {}, {}).error(), ENOENT);
  // A NUL inside an argument cannot pass through exec's C strings, so spawn refuses it with
  // EINVAL.
  EXPECT_EQ(Child::spawn("/bin/sh", {std::string("a\0b", 3)}, {}).error(), EINVAL);
}

}  // namespace
}  // namespace morvanta::system
