/*
 * Turns the encoder child's outcomes into ExportError values and their text, and wraps a
 * system::Child that takes raw bytes on a pipe. Encoder::start reports any spawn failure as
 * EncoderNotFound. write turns a broken pipe into EncoderFailed when a signal killed the child,
 * and into Io otherwise. finish turns a nonzero wait status into EncoderFailed, and describe names
 * errno values through error_kind.
 */
#include "export/encoder.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace morvanta::exporting {
namespace {

// How long a reader that went away is given to show how it ended.
constexpr int killed_patience_ms = 250;

// EACCES and EPERM share one name, and an errno not listed here gives "Uncategorized".
std::string_view error_kind(int error_number) {
  switch (error_number) {
    case EPIPE:
      return "BrokenPipe";
    case ENOENT:
      return "NotFound";
    case EACCES:
    case EPERM:
      return "PermissionDenied";
    case EINTR:
      return "Interrupted";
    case EAGAIN:
      return "WouldBlock";
    case EINVAL:
      return "InvalidInput";
    case ENOSPC:
      return "StorageFull";
    case ENOMEM:
      return "OutOfMemory";
    default:
      return "Uncategorized";
  }
}

}  // namespace

std::string describe(const ExportError& error) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, export_error::Io>) {
          return "Io(Os { code: " + std::to_string(e.error_number) +
                 ", kind: " + std::string(error_kind(e.error_number)) + ", message: \"" +
                 std::strerror(e.error_number) + "\" })";
        } else if constexpr (std::is_same_v<E, export_error::EncoderNotFound>) {
          return "EncoderNotFound";
        } else {
          // The variant has three cases, so this branch is EncoderFailed. The raw status is
          // printed as it is, so an exit code of 1 shows as 256.
          return "EncoderFailed(ExitStatus(unix_wait_status(" + std::to_string(e.wait_status) + ")))";
        }
      },
      error);
}

std::string encoder_binary() {
  const char* value = std::getenv("MORVANTA_FFMPEG");
  return value ? std::string(value) : std::string("ffmpeg");
}

std::expected<Encoder, ExportError> Encoder::start(const std::string& program, const std::vector<std::string>& args) {
  auto child = system::Child::spawn(program, args, system::ChildStreams{.input_pipe = true, .own_group = true});
  // Whatever made the spawn fail, it is reported as EncoderNotFound.
  if (!child) return std::unexpected(export_error::EncoderNotFound{});
  return Encoder(std::move(*child));
}

std::expected<void, ExportError> Encoder::write(std::span<const std::uint8_t> bytes,
                                                const std::function<bool()>& stop) {
  auto written = child_.write(bytes, stop);
  if (written) return {};
  // A reader killed by a signal (out of memory, kill -9) is told apart from one that quit: a
  // dying child closes its input a moment before its status can be read.
  if (written.error() == EPIPE) {
    // Only a death by signal becomes EncoderFailed. A status that cannot be read within the
    // patience, or a plain exit, leaves the EPIPE reported as Io.
    if (const auto status = child_.reap(killed_patience_ms); status && WIFSIGNALED(*status))
      return std::unexpected(export_error::EncoderFailed{*status});
  }
  return std::unexpected(export_error::Io{written.error()});
}

std::expected<void, ExportError> Encoder::finish() {
  const auto status = child_.wait();
  if (!status) return std::unexpected(export_error::Io{status.error()});
  // Any nonzero raw status fails, a death by signal included.
  if (*status != 0) return std::unexpected(export_error::EncoderFailed{*status});
  return {};
}

void Encoder::kill() { child_.kill(); }

void Encoder::abandon() { child_.abandon(); }

}  // namespace morvanta::exporting
