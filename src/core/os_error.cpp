/*
 * Formats an OS error number as the system's message, followed by the number itself.
 */
#include "core/os_error.hpp"

#include <cstring>

namespace morvanta::core {

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace morvanta::core
