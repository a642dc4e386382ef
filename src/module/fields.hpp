#pragma once
// The fields read from shape and focus mappings, in reading order. The Python key of a field is
// its name; the member is where the converted value lands.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/records.hpp"

namespace morvanta::module {

template <class Record>
using Member = std::variant<std::string Record::*, float Record::*, std::int32_t Record::*,
                            std::vector<float> Record::*, std::vector<std::string> Record::*>;

template <class Record>
struct Field {
  const char* name;
  Member<Record> member;
};

using core::Focus;
using core::Shape;

inline constexpr std::array<Field<Shape>, 21> shape_fields{{
    {"item", &Shape::item},       {"kind", &Shape::kind},       {"x", &Shape::x},
    {"y", &Shape::y},             {"x2", &Shape::x2},           {"y2", &Shape::y2},
    {"w", &Shape::w},             {"h", &Shape::h},             {"r", &Shape::r},
    {"color", &Shape::color},     {"edge", &Shape::edge},       {"edge_w", &Shape::edge_w},
    {"points", &Shape::points},   {"text", &Shape::text},       {"size", &Shape::size},
    {"layer", &Shape::layer},     {"opacity", &Shape::opacity}, {"scale_x", &Shape::scale_x},
    {"scale_y", &Shape::scale_y}, {"rotate", &Shape::rotate},   {"pivot", &Shape::pivot},
}};

inline constexpr std::array<Field<Focus>, 4> focus_fields{{
    {"names", &Focus::names},
    {"pad", &Focus::pad},
    {"min_size", &Focus::min_size},
    {"fixed", &Focus::fixed},
}};

}  // namespace morvanta::module
