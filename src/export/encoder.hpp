#pragma once
// The encoder child process: spawned without a shell, fed through a pipe on its stdin.
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "system/process.hpp"

namespace morvanta::exporting {

namespace export_error {
struct Io {  // writing to or waiting for the encoder failed
  int error_number = 0;
  friend bool operator==(const Io&, const Io&) = default;
};
struct EncoderNotFound {  // the program could not be started
  friend bool operator==(const EncoderNotFound&, const EncoderNotFound&) = default;
};
struct EncoderFailed {  // the encoder ended with anything but success
  int wait_status = 0;  // raw, as waitpid reports it
  friend bool operator==(const EncoderFailed&, const EncoderFailed&) = default;
};
}  // namespace export_error

// Cases in this order.
using ExportError = std::variant<export_error::Io, export_error::EncoderNotFound, export_error::EncoderFailed>;

// The case name with its payload in parentheses, e.g.
// Io(Os { code: 32, kind: BrokenPipe, message: "Broken pipe" }) or
// EncoderFailed(ExitStatus(unix_wait_status(256))).
std::string describe(const ExportError& error);

// MORVANTA_FFMPEG verbatim when set (even empty), otherwise "ffmpeg".
std::string encoder_binary();

// A running encoder. Its stdin is the only descriptor it gets from us besides the inherited
// stdout and stderr. It runs in a process group of its own: Ctrl-C at a terminal reaches only
// us, and we end the encoder (or, when SIGINT is ignored, carry on).
class Encoder {
 public:
  static std::expected<Encoder, ExportError> start(const std::string& program, const std::vector<std::string>& args);

  // Writes every byte. A reader that went away gives Io (EPIPE) rather than SIGPIPE, or
  // EncoderFailed with its status when a signal killed it. While the
  // encoder takes no input, `stop` is asked every tenth of a second; once it says so, the
  // write gives up with Io (EINTR).
  std::expected<void, ExportError> write(std::span<const std::uint8_t> bytes,
                                         const std::function<bool()>& stop = {});
  // Closes the input and waits for the exit status.
  std::expected<void, ExportError> finish();
  // Closes the input without waiting: the child is left to end by itself.
  void abandon();
  // Ends the child at once (SIGKILL) and waits for it, so that it writes nothing more.
  void kill();

 private:
  explicit Encoder(system::Child child) : child_(std::move(child)) {}

  system::Child child_;
};

}  // namespace morvanta::exporting
