/*
 * Keeps the formula cache folder and its files with POSIX calls. Descriptor closes its file on
 * every return path. The folder is examined with lstat, so a link is seen as itself, and files are
 * opened with O_NOFOLLOW. make_private_folder checks both before and after creating the folder.
 * replace_file writes a uniquely named sibling with O_EXCL and renames it over the target.
 */
#include "math/cache_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace morvanta::math {
namespace {

// Owns one descriptor; a negative value means none, and the destructor closes only a real one.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports a failed close, which can be the first sign of a failed write.
  int close() {
    const int result = ::close(fd_);
    // Marks the descriptor gone, so the destructor does not close it a second time.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Example: "the formula cache folder /tmp/morvanta-math is a symbolic link — remove it and
// Morvanta makes a new one".
std::string refusal(const std::filesystem::path& dir, std::string_view problem, std::string_view fix) {
  return "the formula cache folder " + dir.string() + " " + std::string(problem) + " — " + std::string(fix);
}

}  // namespace

std::string os_message(int error_number) {
  char buffer[256];
  // This variant returns the message pointer, which need not point into buffer, so the return
  // value is used.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

std::filesystem::path formula_cache_dir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  const std::filesystem::path base = tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
  return base / "morvanta-math";
}

std::expected<void, std::string> check_private_folder(const std::filesystem::path& dir) {
  struct stat info;
  // lstat reports a symbolic link at dir as a link rather than following it.
  if (lstat(dir.c_str(), &info) != 0) {
    // A missing folder passes; any other failure, such as EACCES, is reported.
    if (errno == ENOENT) return {};
    return std::unexpected(os_message(errno));
  }
  const std::string remove = "remove it and Morvanta makes a new one";
  if (S_ISLNK(info.st_mode)) return std::unexpected(refusal(dir, "is a symbolic link", remove));
  if (!S_ISDIR(info.st_mode)) return std::unexpected(refusal(dir, "is not a folder", remove));
  if (info.st_uid != geteuid())
    return std::unexpected(refusal(dir, "belongs to another user",
                                   "remove it, or set TMPDIR to a folder of your own"));
  // Only group and other write bits are refused: mode 0755 passes, 0775 does not.
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    return std::unexpected(
        refusal(dir, "can be written by other users", "run chmod 700 " + dir.string() + ", or remove it"));
  return {};
}

std::expected<void, std::string> make_private_folder(const std::filesystem::path& dir) {
  // An existing bad folder is refused before any parent is created.
  if (auto checked = check_private_folder(dir); !checked) return checked;
  std::error_code error;
  // Without a parent path the error stays clear.
  if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), error);
  if (error) return std::unexpected(os_message(error.value()));
  // Another process may create it at the same moment; either way it is checked afterwards.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(os_message(errno));
  // The second check catches a folder made by another user between the two steps.
  return check_private_folder(dir);
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(os_message(errno));
  std::string text;
  struct stat info;
  // The reservation is only a hint. The loop still reads to end of file, so a failed fstat or a
  // growing file only costs reallocations.
  if (fstat(file.get(), &info) == 0 && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(os_message(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

namespace {

std::expected<void, std::string> write_open(const std::filesystem::path& path, std::string_view bytes, int flags) {
  // flags adds O_TRUNC or O_EXCL. Mode 0600 applies only when the file is created.
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, 0600));
  if (file.get() < 0) return std::unexpected(os_message(errno));
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(os_message(errno));
    // A partial write drops what was written and loops for the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // A failed close is reported, since it can hide a failed write.
  if (file.close() != 0) return std::unexpected(os_message(errno));
  return {};
}

}  // namespace

std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes) {
  return write_open(path, bytes, O_TRUNC);
}

std::expected<void, std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  // The process and thread ids separate concurrent writers, for example "f.part-4021-4033".
  temporary += ".part-" + std::to_string(getpid()) + "-" + std::to_string(gettid());
  // Removes a leftover with the same name, which would otherwise make O_EXCL fail.
  unlink(temporary.c_str());
  if (auto written = write_open(temporary, bytes, O_EXCL); !written) return written;
  // The temporary sits in the target's folder, so rename replaces the target in one step.
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return std::unexpected(os_message(error));
  }
  return {};
}

}  // namespace morvanta::math
