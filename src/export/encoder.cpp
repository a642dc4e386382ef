#include "export/encoder.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace morvanta::exporting {
namespace {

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

// Keeps SIGPIPE from killing the process while we write to a pipe whose reader may be gone:
// the signal is blocked on this thread for the duration, and one raised by our own write is
// taken off the pending set before the mask is restored.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_set_);
    sigaddset(&pipe_set_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    already_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_);
  }
  ~SigpipeBlock() {
    if (raised_ && !already_pending_) {
      const timespec zero{0, 0};
      while (sigtimedwait(&pipe_set_, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;
  void raised() { raised_ = true; }

 private:
  sigset_t pipe_set_{}, old_{};
  bool already_pending_ = false;
  bool raised_ = false;
};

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
  // An argument with a NUL cannot be passed as given: it would reach the child cut short.
  const auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  if (has_nul(program) || std::ranges::any_of(args, has_nul)) return std::unexpected(export_error::EncoderNotFound{});
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(export_error::EncoderNotFound{});
  // A larger pipe halves the per-frame cost of moving raw frames; refused sizes are harmless.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  // Our end never blocks, so that a stop request is heard while the encoder is not reading
  // (a signal may interrupt any of our threads, not necessarily the writing one).
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The encoder gets the default SIGPIPE behaviour and an empty mask, whatever ours are.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int status = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (status != 0) {
    ::close(fds[1]);
    return std::unexpected(export_error::EncoderNotFound{});
  }
  return Encoder(pid, fds[1]);
}

Encoder::Encoder(Encoder&& other) noexcept : pid_(other.pid_), input_(other.input_) {
  other.pid_ = -1;
  other.input_ = -1;
}

Encoder::~Encoder() { abandon(); }

void Encoder::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

std::expected<void, ExportError> Encoder::write(std::span<const std::uint8_t> bytes,
                                                const std::function<bool()>& stop) {
  SigpipeBlock block;
  while (!bytes.empty()) {
    const ssize_t n = ::write(input_, bytes.data(), bytes.size());
    if (n < 0) {
      const int error = errno;
      if (error == EAGAIN || error == EINTR) {
        if (stop && stop()) return std::unexpected(export_error::Io{EINTR});
        // Until the encoder takes more, goes away, or a tenth of a second passes.
        pollfd pipe_end{input_, POLLOUT, 0};
        if (error == EAGAIN) poll(&pipe_end, 1, 100);
        continue;
      }
      if (error == EPIPE) block.raised();
      return std::unexpected(export_error::Io{error});
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<void, ExportError> Encoder::finish() {
  close_input();
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) {
    const int error = errno;
    pid_ = -1;
    return std::unexpected(export_error::Io{error});
  }
  pid_ = -1;
  if (status != 0) return std::unexpected(export_error::EncoderFailed{status});
  return {};
}

void Encoder::kill() {
  // Killed before its input ends, so that it cannot take the end of input for a finished video.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  close_input();
  if (pid_ > 0) {
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

void Encoder::abandon() {
  close_input();
  // Reap the child if it has already gone; otherwise it ends by itself.
  if (pid_ > 0) {
    int status;
    waitpid(pid_, &status, WNOHANG);
  }
  pid_ = -1;
}

}  // namespace morvanta::exporting
