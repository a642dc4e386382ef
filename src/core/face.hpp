#pragma once
// The typeface a text is drawn in. Mono is the designed face, DejaVu Sans Mono with its
// fallbacks; every other face is tried first for each character, and what it lacks falls back
// as Mono's characters do.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvanta::core {

enum class Face : std::uint8_t { Mono, MonoBold, Sans, SansBold, Serif, SerifBold };

// Names in the order of Face, as the shape key `font` gives them.
inline constexpr std::array<std::string_view, 6> face_names{"mono",     "mono-bold",  "sans",
                                                            "sans-bold", "serif", "serif-bold"};

inline std::optional<Face> face_named(std::string_view name) {
  for (std::size_t i = 0; i < face_names.size(); ++i) {
    if (face_names[i] == name) return static_cast<Face>(i);
  }
  return std::nullopt;
}

}  // namespace morvanta::core
