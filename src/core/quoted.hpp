#pragma once
// The quoted form every message uses to show a value the user gave.
#include <string>
#include <string_view>

namespace morvanta::core {

// Between double quotes; backslash, double quote, tab, CR, LF and NUL escaped as \\, \", \t,
// \r, \n, \0; other non-printable characters as \u{hex}. Bytes that are not UTF-8 show as
// U+FFFD so the message itself stays valid UTF-8.
std::string quoted(std::string_view text);

// The shortest text that reads back as v, with an exponent when that is shorter.
std::string shortest(float v);

// One Unicode character per element; each byte that is not part of valid UTF-8 becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);

// The text with every ill-formed sequence replaced by one U+FFFD, as the Unicode standard
// recommends: a sequence ends at the first byte that cannot continue it, so "\xE2\x82x"
// becomes "\uFFFDx".
std::string lossy_utf8(std::string_view text);

}  // namespace morvanta::core
