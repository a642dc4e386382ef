#pragma once
// Child processes started without a shell: the typesetter, whose output we capture, or the
// encoder, fed through a pipe on its stdin.
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvanta::system {

struct ChildStreams {
  bool input_pipe = false;  // stdin is a pipe we write; otherwise /dev/null (empty input)
  bool capture = false;     // stdout and stderr are pipes we read; otherwise shared with ours
  // The child leads a process group of its own, so that a terminal's Ctrl-C (sent to our
  // group) reaches us alone and we decide what becomes of the child.
  bool own_group = false;
};

// What a captured child wrote and how it ended.
struct ChildOutput {
  int wait_status = 0;  // raw, as waitpid reports it
  std::string out;
  std::string err;
};

// A running child. It receives exactly stdin, stdout and stderr from us: every other
// descriptor is closed in the child, whatever its close-on-exec flag says. Failures are errno
// values.
class Child {
 public:
  // `program` is looked up on PATH when it has no slash. `environment` holds "NAME=value"
  // entries; nullptr passes ours. An argument with a NUL byte cannot be passed as given and is
  // refused with EINVAL.
  static std::expected<Child, int> spawn(const std::string& program, const std::vector<std::string>& args,
                                         ChildStreams streams, const std::vector<std::string>* environment = nullptr);
  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  ~Child();

  // Writes every byte to stdin. A reader that went away gives EPIPE rather than SIGPIPE. While
  // the child takes no input, `stop` is asked every tenth of a second; once it says so, the
  // write gives up with EINTR.
  std::expected<void, int> write(std::span<const std::uint8_t> bytes, const std::function<bool()>& stop = {});
  // Closes stdin (when it is ours) and waits for the exit; gives the raw wait status.
  std::expected<int, int> wait();
  // Closes stdin, reads stdout and stderr to their ends together (so a child that fills one
  // pipe while we wait on the other cannot stall), then waits.
  std::expected<ChildOutput, int> collect();
  // Closes our ends without waiting: the child is left to end by itself.
  void abandon();
  // Closes our ends and gives the raw wait status if the child ends within `patience_ms`;
  // otherwise it is left to end by itself.
  std::optional<int> reap(int patience_ms);
  // Ends the child at once (SIGKILL) and waits for it, so that it does nothing more.
  void kill();

 private:
  Child(pid_t pid, int input, int out, int err) : pid_(pid), input_(input), out_(out), err_(err) {}
  void close_input();
  void close_outputs();

  pid_t pid_ = -1;
  int input_ = -1;
  int out_ = -1;
  int err_ = -1;
};

}  // namespace morvanta::system
