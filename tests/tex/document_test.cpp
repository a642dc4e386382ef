/*
 * Pins siphash13 to fixed outputs, shows document_key as the lowercase, unpadded hex of that hash
 * over the bytes followed by one 0xFF, and fixes the exact text typst_document wraps around
 * markup.
 */
#include "tex/document.hpp"

#include <gtest/gtest.h>

#include "tex/siphash.hpp"

namespace morvanta::tex {
namespace {

TEST(Siphash13, KnownValues) {
  // Cross-checked with CPython's string hash (SipHash-1-3) under PYTHONHASHSEED=0, whose keys are 0.
  EXPECT_EQ(siphash13("abc\xff"), 0xef09e0f4895a251dULL);
  EXPECT_EQ(siphash13("\xff"), 0x30406ea523c53defULL);
  // Seventeen bytes in all, so a one-byte tail follows the blocks.
  EXPECT_EQ(siphash13("0123456789abcdef\xff"), 0x3cdd3ee8e7c8d0cbULL);  // two whole blocks
  EXPECT_EQ(siphash13("hello world, this is longer\xff"), 0x5a95166dd617e51cULL);
}

TEST(DocumentKey, HashOfTheBytesAndOneFFByteInHexWithoutLeadingZeros) {
  // These are the digits of siphash13("abc\xff") above, so document_key appends the 0xFF byte
  // itself.
  EXPECT_EQ(document_key("abc"), "ef09e0f4895a251d");
  EXPECT_EQ(document_key("k6"), "4baa06003e22e8e");  // below 2^60: fifteen digits
  EXPECT_NE(document_key(typst_document("x")), document_key(typst_document("y")));
}

TEST(TypstDocument, PreambleThenDisplayMath) {
  // The markup goes in as display math, with spaces inside the dollars, after a preamble that
  // sizes the page to its content and defines the helpers the converter emits.
  EXPECT_EQ(typst_document("x^(2)"),
            "#set page(width: auto, height: auto, margin: 0pt, fill: none)\n"
            "\n"
            "#let textmath(body) = text(body)\n"
            "#let radical(..args) = if args.pos().len() == 1 { math.sqrt(..args) } else { math.root(..args) }\n"
            "#let boldupright(x) = math.bold(math.upright(x))\n"
            "#let negthinspace = h(-(3/18) * 1em)\n"
            "#let bmatrix(..args) = math.mat(delim: \"[\", ..args)\n"
            "#let pmatrix(..args) = math.mat(delim: \"(\", ..args)\n"
            "#let vmatrix(..args) = math.mat(delim: \"|\", ..args)\n"
            "#let Bmatrix(..args) = math.mat(delim: \"{\", ..args)\n"
            "\n"
            "$ x^(2) $\n");
}

}  // namespace
}  // namespace morvanta::tex
