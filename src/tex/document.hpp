#pragma once
// The Typst document a converted formula is typeset from, and its cache key.
#include <span>
#include <string>
#include <string_view>

namespace morvanta::tex {

// Helpers the converter's output calls; the document's preamble defines them.
inline constexpr std::string_view ROOT_HELPER = "radical";     // radical(x) or radical(n, x)
inline constexpr std::string_view BOLD_HELPER = "boldupright";  // boldupright(x)

// Page setup, the helper definitions, then `markup` as display math.
std::string typst_document(std::string_view markup);

// The documents of `markups` as the pages of one, in order: the same page setup and helpers,
// then each formula as display math on a page of its own. typst sets each page exactly as it
// sets that formula's own document, down to the bytes of the page's SVG.
std::string typst_pages(std::span<const std::string> markups);

// SipHash-1-3 (keys 0) of the document's bytes and one 0xFF byte, in lowercase hexadecimal
// without leading zeros: the cache's file name stem.
std::string document_key(std::string_view document);

}  // namespace morvanta::tex
