/*
 * Checks two low-level pieces: OutlineCollector, which turns font-unit drawing calls into
 * scene-space segments, and UTF-8 decoding through system::next_char. The collector test sets
 * origin and scale before the first drawing call, then checks both the collected segment list and
 * the stored last point. The decoding test walks each string with repeated next_char calls, which
 * advance pos themselves, and compares the collected scalar values.
 */
#include "glyph/outline.hpp"

#include <gtest/gtest.h>

#include "system/utf8.hpp"

namespace morvanta::glyph {
namespace {

using core::Vec2;

TEST(OutlineCollector, MapsFontUnitsScaledFlippedAndMovedAndChainsFromTheLastPoint) {
  OutlineCollector c;
  c.origin_x = 10;
  c.origin_y = 20;
  c.scale = 0.5f;
  c.move_to(2, 4);
  c.line_to(6, 4);
  c.quad_to(8, 8, 10, 0);
  c.cubic_to(12, 2, 14, -2, 16, 0);
  c.close();
  // Each point maps as (origin_x + x·scale, origin_y − y·scale), so (2, 4) becomes (10 + 1, 20 −
  // 2) = (11, 18). Each later segment restates the previous end point as its start, as Line does
  // with Move's (11, 18).
  const std::vector<core::Segment> expected = {
      core::Move{Vec2{11, 18}},
      core::Line{Vec2{11, 18}, Vec2{13, 18}},
      core::Quad{Vec2{13, 18}, Vec2{14, 16}, Vec2{15, 20}},
      core::Cubic{Vec2{15, 20}, Vec2{16, 19}, Vec2{17, 21}, Vec2{18, 20}},
      core::Close{},
  };
  EXPECT_EQ(c.segments, expected);
  EXPECT_EQ(c.last, (Vec2{18, 20}));
}

TEST(Utf8, DecodesScalarValuesAndReplacesMalformedBytesOneAtATime) {
  struct Case {
    std::string_view text;
    std::vector<char32_t> chars;
  };
  const Case cases[] = {
      {"A", {U'A'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE4\xB8\xAD", {0x4E2D}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xE4\xB8", {0xFFFD, 0xFFFD}},              // truncated at the end
      {"\xC3(", {0xFFFD, U'('}},                   // bad continuation
      {"\xC0\x80", {0xFFFD, 0xFFFD}},              // overlong NUL
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\x80", {0xFFFD}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> decoded;
    // next_char moves pos past what it read, so the loop ends exactly at the text's end. Each
    // malformed byte is consumed alone, which is why the three-byte surrogate yields three
    // replacement characters.
    for (std::size_t pos = 0; pos < c.text.size();) decoded.push_back(system::next_char(c.text, pos));
    EXPECT_EQ(decoded, c.chars) << c.text;
  }
}

}  // namespace
}  // namespace morvanta::glyph
