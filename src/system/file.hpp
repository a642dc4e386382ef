#pragma once
// Whole files read and written: media the author names, and the formula cache's own files.
#include <expected>
#include <string>
#include <string_view>

namespace morvanta::system {

// Whether the last part of a path may be a symbolic link. The formula cache lives in a folder
// other users could once write to, so it opens nothing through a link; an author's files may
// be links.
enum class Links { follow, refuse };

// The bytes of the regular file at `path`, or the operating system's message. Directories,
// FIFOs, devices and sockets are refused without reading them, so a FIFO never blocks the
// caller.
std::expected<std::string, std::string> read_file(const std::string& path, Links links = Links::follow);

// The same for text, which must be UTF-8.
std::expected<std::string, std::string> read_text_file(const std::string& path);

// Creates or truncates the file (mode 0600, never through a symbolic link) and writes all of
// `bytes`; the file is closed when this returns.
std::expected<void, std::string> write_file(const std::string& path, std::string_view bytes);

// Writes the file under a temporary name and renames it into place, so that a reader in
// another process never sees it half written.
std::expected<void, std::string> replace_file(const std::string& path, std::string_view bytes);

}  // namespace morvanta::system
