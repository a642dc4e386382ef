#include "system/os_error.hpp"

#include <cstring>

namespace morvanta::system {

std::string os_error_text(int error_number) {
  // strerror_r, because formulas may be typeset on several threads at once.
  char buffer[256];
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace morvanta::system
