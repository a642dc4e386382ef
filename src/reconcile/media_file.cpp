#include "reconcile/media_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.hpp"
#include "core/utf8.hpp"

namespace morvanta::reconcile {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// A malformed sequence decodes as U+FFFD from a single byte; a real U+FFFD takes three.
bool is_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    if (core::next_char(text, pos) == 0xFFFD && pos - at == 1) return false;
  }
  return true;
}

}  // namespace

core::Result<std::string> read_file(const std::string& path) {
  // The system would read the name only up to a NUL and open some other file.
  if (path.find('\0') != std::string::npos) return std::unexpected(core::os_error_text(EINVAL));
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(core::os_error_text(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(core::os_error_text(errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(core::os_error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(core::os_error_text(errno));
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

core::Result<std::string> read_text_file(const std::string& path) {
  auto bytes = read_file(path);
  if (bytes && !is_utf8(*bytes)) return std::unexpected("the file is not UTF-8 text");
  return bytes;
}

}  // namespace morvanta::reconcile
