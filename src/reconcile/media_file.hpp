#pragma once
// Whole files read for media items (drawings and images).
#include <string>

#include "core/value.hpp"

namespace morvanta::reconcile {

// The bytes of the regular file at `path`, or the operating system's message. Directories,
// FIFOs, devices and sockets are refused without reading them, so a FIFO never blocks the
// caller.
core::Result<std::string> read_file(const std::string& path);

// The same for text, which must be UTF-8.
core::Result<std::string> read_text_file(const std::string& path);

}  // namespace morvanta::reconcile
