#include "system/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace morvanta::system {
namespace {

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

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Our ends of the pipes, closed on the way out unless handed to the Child.
struct Pipes {
  int input[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  ~Pipes() {
    for (int* pair : {input, out, err}) {
      close_fd(pair[0]);
      close_fd(pair[1]);
    }
  }
};

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

std::vector<char*> c_strings(const std::vector<std::string>& texts, const std::string* first) {
  std::vector<char*> result;
  result.reserve(texts.size() + 2);
  if (first) result.push_back(const_cast<char*>(first->c_str()));
  for (const auto& text : texts) result.push_back(const_cast<char*>(text.c_str()));
  result.push_back(nullptr);
  return result;
}

}  // namespace

std::expected<Child, int> Child::spawn(const std::string& program, const std::vector<std::string>& args,
                                       ChildStreams streams, const std::vector<std::string>* environment) {
  const auto has_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  if (has_nul(program) || std::ranges::any_of(args, has_nul) ||
      (environment && std::ranges::any_of(*environment, has_nul)))
    return std::unexpected(EINVAL);

  Pipes pipes;
  if (streams.input_pipe && pipe2(pipes.input, O_CLOEXEC) != 0) return std::unexpected(errno);
  if (streams.capture && (pipe2(pipes.out, O_CLOEXEC) != 0 || pipe2(pipes.err, O_CLOEXEC) != 0))
    return std::unexpected(errno);
  if (streams.input_pipe) {
    // A larger pipe halves the per-frame cost of moving raw frames; refused sizes are harmless.
    fcntl(pipes.input[1], F_SETPIPE_SZ, 1 << 20);
    // Our end never blocks, so that a stop request is heard while the child is not reading
    // (a signal may interrupt any of our threads, not necessarily the writing one).
    fcntl(pipes.input[1], F_SETFL, fcntl(pipes.input[1], F_GETFL) | O_NONBLOCK);
  }

  SpawnSetup setup;
  if (streams.input_pipe) {
    posix_spawn_file_actions_adddup2(&setup.actions, pipes.input[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (streams.capture) {
    posix_spawn_file_actions_adddup2(&setup.actions, pipes.out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, pipes.err[1], STDERR_FILENO);
  }
  // Descriptors another part of the process opened without close-on-exec stay ours.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
  // The child gets the default SIGPIPE behaviour and an empty mask, whatever ours are.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setsigmask(&setup.attributes, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (streams.own_group) {
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&setup.attributes, flags);

  auto argv = c_strings(args, &program);
  std::vector<char*> envp;
  if (environment) envp = c_strings(*environment, nullptr);
  pid_t pid = -1;
  const int status = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                                  environment ? envp.data() : environ);
  if (status != 0) return std::unexpected(status);
  Child child(pid, pipes.input[1], pipes.out[0], pipes.err[0]);
  pipes.input[1] = pipes.out[0] = pipes.err[0] = -1;
  return child;
}

Child::Child(Child&& other) noexcept : pid_(other.pid_), input_(other.input_), out_(other.out_), err_(other.err_) {
  other.pid_ = -1;
  other.input_ = other.out_ = other.err_ = -1;
}

Child::~Child() { abandon(); }

void Child::close_input() { close_fd(input_); }

void Child::close_outputs() {
  close_fd(out_);
  close_fd(err_);
}

std::expected<void, int> Child::write(std::span<const std::uint8_t> bytes, const std::function<bool()>& stop) {
  if (input_ < 0) return std::unexpected(EBADF);
  SigpipeBlock block;
  while (!bytes.empty()) {
    const ssize_t n = ::write(input_, bytes.data(), bytes.size());
    if (n < 0) {
      const int error = errno;
      if (error == EAGAIN || error == EINTR) {
        if (stop && stop()) return std::unexpected(EINTR);
        // Until the child takes more, goes away, or a tenth of a second passes.
        pollfd pipe_end{input_, POLLOUT, 0};
        if (error == EAGAIN) poll(&pipe_end, 1, 100);
        continue;
      }
      if (error == EPIPE) block.raised();
      return std::unexpected(error);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<int, int> Child::wait() {
  close_input();
  close_outputs();
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  const int error = errno;
  pid_ = -1;
  if (done < 0) return std::unexpected(error);
  return status;
}

std::expected<ChildOutput, int> Child::collect() {
  close_input();
  ChildOutput output;
  std::string* sinks[2] = {&output.out, &output.err};
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  char buffer[16384];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      abandon();
      return std::unexpected(error);
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;  // end of stream (a read error ends it too)
      }
    }
  }
  auto status = wait();
  if (!status) return std::unexpected(status.error());
  output.wait_status = *status;
  return output;
}

void Child::kill() {
  // Killed before its input ends, so that it cannot take the end of input for the end of work.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  close_input();
  close_outputs();
  if (pid_ > 0) {
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

std::optional<int> Child::reap(int patience_ms) {
  close_input();
  close_outputs();
  for (int waited = 0; pid_ > 0; waited += 5) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return status;
    }
    if (done < 0 && errno != EINTR) break;
    if (waited >= patience_ms) break;
    usleep(5000);
  }
  abandon();
  return std::nullopt;
}

void Child::abandon() {
  close_input();
  close_outputs();
  // Reap the child if it has already gone; otherwise it ends by itself.
  if (pid_ > 0) {
    int status;
    waitpid(pid_, &status, WNOHANG);
  }
  pid_ = -1;
}

}  // namespace morvanta::system
