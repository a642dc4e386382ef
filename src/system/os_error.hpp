#pragma once
// The operating system's wording of an error number, as messages show it.
#include <string>

namespace morvanta::system {

// "{system message} (os error {number})", e.g. "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

}  // namespace morvanta::system
