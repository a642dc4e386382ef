/*
 * Locates the formula cache folder and makes sure it is private to the current user before use:
 * make_private_folder checks any existing folder, creates what is missing, and checks again. Each
 * refusal message names the folder and a remedy.
 */
#include "tex/cache_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system/os_error.hpp"

namespace morvanta::tex {
namespace {

std::string refusal(const std::filesystem::path& dir, std::string_view problem, std::string_view fix) {
  return "the formula cache folder " + dir.string() + " " + std::string(problem) + " — " + std::string(fix);
}

}  // namespace

std::filesystem::path formula_cache_dir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; for example, TMPDIR=/var/tmp gives /var/tmp/morvanta-math.
  const std::filesystem::path base = tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
  return base / "morvanta-math";
}

std::expected<void, std::string> check_private_folder(const std::filesystem::path& dir) {
  struct stat info;
  // lstat, so that a link is reported as itself instead of as the folder it points to.
  if (lstat(dir.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(system::os_error_text(errno));
  }
  const std::string remove = "remove it and Morvanta makes a new one";
  if (S_ISLNK(info.st_mode)) return std::unexpected(refusal(dir, "is a symbolic link", remove));
  if (!S_ISDIR(info.st_mode)) return std::unexpected(refusal(dir, "is not a folder", remove));
  if (info.st_uid != geteuid())
    return std::unexpected(refusal(dir, "belongs to another user",
                                   "remove it, or set TMPDIR to a folder of your own"));
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    return std::unexpected(
        refusal(dir, "can be written by other users", "run chmod 700 " + dir.string() + ", or remove it"));
  return {};
}

std::expected<void, std::string> make_private_folder(const std::filesystem::path& dir) {
  // Checked first so that a folder already refused is reported before any parent is created.
  if (auto checked = check_private_folder(dir); !checked) return checked;
  std::error_code error;
  if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), error);
  if (error) return std::unexpected(system::os_error_text(error.value()));
  // Another process may create it at the same moment; either way it is checked afterwards.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(system::os_error_text(errno));
  // The second check also covers a folder made by someone else between the two calls.
  return check_private_folder(dir);
}

}  // namespace morvanta::tex
