#pragma once
// The formula cache folder and the files in it. The folder lives in a temporary folder other
// users can write to, so it must be ours alone, and no file in it is opened through a link.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace morvanta::math {

// The operating system's message for an error number: "No such file or directory (os error 2)".
std::string os_message(int error_number);

// "morvanta-math" in the temporary folder (TMPDIR where it is set and not empty, else /tmp).
std::filesystem::path formula_cache_dir();

// Refuses a folder that is a symbolic link, is not a folder, belongs to another user or can be
// written by other users, with a message that names it and says how to fix it. A folder that
// does not exist passes (nothing in it can be trusted or read yet).
std::expected<void, std::string> check_private_folder(const std::filesystem::path& dir);

// Creates the folder (mode 0700) and its missing parents, then checks it as above.
std::expected<void, std::string> make_private_folder(const std::filesystem::path& dir);

// The whole file; fails on a symbolic link. Messages are os_message texts.
std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Creates or truncates the file (mode 0600, never through a symbolic link) and writes all of
// `bytes`; the file is closed when this returns.
std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes);

// Writes the file under a temporary name and renames it into place, so that a reader in
// another process never sees it half written.
std::expected<void, std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace morvanta::math
