#include "core/quoted.hpp"

#include <gtest/gtest.h>

namespace morvanta::core {
namespace {

TEST(Quoted, EscapesTheNamedCharactersAndNonPrintables) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"box", R"("box")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"t\tr\rn\n", R"("t\tr\rn\n")"},
      {std::string_view("a\0b", 3), R"("a\0b")"},
      {"\x1b[0m\x7f", R"("\u{1b}[0m\u{7f}")"},
      {"caf\xc3\xa9 \xe2\x88\x9a \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x88\x9a \xf0\x9f\x98\x80\""},
      {"nb\xc2\xa0sp zw\xe2\x80\x8bj \xc2\x85", R"("nb\u{a0}sp zw\u{200b}j \u{85}")"},
      {"it's", R"("it's")"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted(c.in), c.out) << c.in;
}

TEST(Quoted, MalformedUtf8StaysValidUtf8) {
  // A stray continuation byte, a truncated sequence and an encoded surrogate.
  EXPECT_EQ(quoted("a\x80z"), "\"a\xef\xbf\xbdz\"");
  EXPECT_EQ(quoted("\xe2\x88"), "\"\xef\xbf\xbd\xef\xbf\xbd\"");
  EXPECT_EQ(quoted("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
}

// One U+FFFD per ill-formed sequence, the sequence ending where a byte cannot continue it.
TEST(LossyUtf8, ReplacesEachIllFormedSequenceOnce) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"plain \xc3\xa9 \xf0\x9f\x98\x80", "plain \xc3\xa9 \xf0\x9f\x98\x80"},
      {"a\xff" "b", "a\uFFFDb"},
      {"\xe2\x82x", "\uFFFDx"},           // truncated three-byte sequence
      {"\xe2\x82", "\uFFFD"},             // truncated at the end
      {"\xc0\xaf", "\uFFFD\uFFFD"},       // overlong lead: no sequence at all
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\x80\x80", "\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(lossy_utf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace morvanta::core
