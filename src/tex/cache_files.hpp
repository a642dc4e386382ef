#pragma once
// The formula cache folder. It lives in a temporary folder other users can write to, so it must
// be ours alone, and no file in it is opened through a link.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace morvanta::tex {

// "morvanta-math" in the temporary folder (TMPDIR where it is set and not empty, else /tmp).
std::filesystem::path formula_cache_dir();

// Refuses a folder that is a symbolic link, is not a folder, belongs to another user or can be
// written by other users, with a message that names it and says how to fix it. A folder that
// does not exist passes (nothing in it can be trusted or read yet).
std::expected<void, std::string> check_private_folder(const std::filesystem::path& dir);

// Creates the folder (mode 0700) and its missing parents, then checks it as above.
std::expected<void, std::string> make_private_folder(const std::filesystem::path& dir);

}  // namespace morvanta::tex
