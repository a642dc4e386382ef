/*
 * Reads and writes whole files through raw descriptors: read_file and read_text_file return a
 * file's bytes, write_file overwrites in place, and replace_file writes a sibling temporary and
 * renames it over the target. Both writers go through write_open, and every descriptor sits in a
 * Descriptor so that each early return closes it. Errors come back as os_error_text messages.
 */
#include "system/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/os_error.hpp"
#include "system/utf8.hpp"

namespace morvanta::system {

namespace {

// Owns one descriptor; a negative value means none, so the destructor skips it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports a failed close, which can be the first sign of a failed write.
  int close() {
    const int result = ::close(fd_);
    // Marked closed so that the destructor does not close the number again after another thread
    // may have reused it.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::unexpected<std::string> failure(int error_number) { return std::unexpected(os_error_text(error_number)); }

std::expected<void, std::string> write_open(const std::string& path, std::string_view bytes, int flags) {
  if (path.find('\0') != std::string::npos) return failure(EINVAL);
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, 0600));
  if (file.get() < 0) return failure(errno);
  // write may take fewer bytes than asked, so the loop resumes after the written part and retries
  // an interrupted call.
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (file.close() != 0) return failure(errno);
  return {};
}

}  // namespace

std::expected<std::string, std::string> read_file(const std::string& path, Links links) {
  // The system would read the name only up to a NUL and open some other file.
  if (path.find('\0') != std::string::npos) return failure(EINVAL);
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
  const Descriptor fd(::open(path.c_str(), flags));
  if (fd.get() < 0) return failure(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure(errno);
  if (S_ISDIR(info.st_mode)) return failure(EISDIR);
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  std::string bytes;
  // st_size is only a hint for the reservation; the loop reads to end of file whatever the size
  // becomes.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::expected<std::string, std::string> read_text_file(const std::string& path) {
  auto bytes = read_file(path);
  if (bytes && !is_utf8(*bytes)) return std::unexpected("the file is not UTF-8 text");
  return bytes;
}

std::expected<void, std::string> write_file(const std::string& path, std::string_view bytes) {
  return write_open(path, bytes, O_TRUNC);
}

std::expected<void, std::string> replace_file(const std::string& path, std::string_view bytes) {
  // The temporary sits beside the target, so rename stays within one filesystem, and the process
  // and thread ids keep concurrent writers apart.
  const std::string temporary = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(gettid());
  // A leftover from an earlier process with the same ids would otherwise make O_EXCL fail.
  unlink(temporary.c_str());
  if (auto written = write_open(temporary, bytes, O_EXCL); !written) return written;
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return failure(error);
  }
  return {};
}

}  // namespace morvanta::system
