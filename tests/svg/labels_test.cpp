/*
 * Tests the label side of SVG import. inherited and inherited_str read an attribute from an
 * element or its nearest ancestor, and parse_css_colour reads only hex. import_svg_text gathers
 * each text element into an SvgText with its text, anchor, x, y, size and colour. Labels laid out
 * by tspan or textPath, or under a transform attribute on the text or an ancestor, even an empty
 * one, are refused with an SvgText error.
 */
#include "svg/labels.hpp"

#include <gtest/gtest.h>

#include "support.hpp"
#include "svg/colour.hpp"

namespace morvanta::svg {
namespace {

// Puts the value on a g and reads it from a text child, so each case also exercises the lookup
// through the ancestor.
std::optional<float> number_of(const char* value) {
  pugi::xml_document doc;
  doc.append_child("g").append_attribute("x").set_value(value);
  return inherited(doc.first_child().append_child("text"), "x");
}

TEST(Inherited, ReadsTheLeadingDecimal) {
  // Reads only an optional minus, digits and one dot, after trimming spaces. A unit or a second
  // number after a space is ignored, and an exponent stops the read, so 1e3 gives 1. A leading
  // plus, a lone minus, a second dot or a minus after digits gives nothing.
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"10 20", 10.f},       {"12px", 12.f}, {"1.5em", 1.5f},     {"+5", std::nullopt},    {"1e3", 1.f},
      {" -2.5 ", -2.5f},     {".5", 0.5f},   {"-", std::nullopt}, {"1.2.3", std::nullopt}, {"", std::nullopt},
      {"1-2", std::nullopt},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(number_of(value), want) << value;
}

TEST(Inherited, NearestElementWithTheAttributeWins) {
  // The fill on svg comes back with its surrounding spaces trimmed, and font-size is written with
  // an xlink prefix.
  pugi::xml_document doc;
  doc.load_string(
      R"x(<svg fill=" #f00 " xlink:font-size="9"><g fill="#0f0"><text/></g><text style="fill:#00f"/></svg>)x");
  const pugi::xml_node inner = doc.first_child().first_child().first_child(), styled = doc.first_child().last_child();
  EXPECT_EQ(inherited_str(inner, "fill"), "#0f0");
  EXPECT_EQ(inherited_str(styled, "fill"), "#f00");  // style declarations do not count
  EXPECT_EQ(inherited(inner, "font-size"), 9.f);     // matched by local name
  EXPECT_EQ(inherited_str(inner, "stroke"), std::nullopt);
}

TEST(ParseCssColour, OnlyShortAndLongHex) {
  // Hex digits are case-insensitive, each channel is divided by 255, and alpha is 1. Four- and
  // eight-digit hex, names, functions and bad digits give nothing.
  EXPECT_EQ(parse_css_colour("#F0F"), (core::Color{1, 0, 1, 1}));
  EXPECT_EQ(parse_css_colour(" #336699 "), (core::Color{0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1}));
  for (const char* other : {"red", "rgb(255,0,0)", "#ff00", "#ff000080", "#ggg", "", "#"})
    EXPECT_EQ(parse_css_colour(other), std::nullopt) << other;
}

TEST(ImportSvgText, ReadsLabelsWithInheritedAttributes) {
  // Whitespace collapses and the ends are trimmed, including the em space after b. Comments drop
  // out, a child element's text joins in, CDATA is kept literally, and a whitespace-only text is
  // skipped. The first x of a list is used, and +5 reads as 0. The size of 20 comes from the
  // group, otherwise 16. The colour comes only from hex, so red gives none.
  const auto labels = import_svg_text(svg(R"svg(
      <g font-size="20px" text-anchor="middle" fill="#F0F">
        <text x="10 20" y="5">  a <!-- c --><a>link</a> b&#x2003;</text>
        <text fill="red" text-anchor="end"><![CDATA[x<y]]></text>
      </g>
      <text>   </text><text x="+5">plain</text>)svg"));
  ASSERT_TRUE(labels) << describe(labels.error());
  const std::vector<SvgText> want = {
      {"a link b", "middle", 10, 5, 20, core::Color{1, 0, 1, 1}},
      {"x<y", "end", 0, 0, 20, std::nullopt},
      {"plain", "start", 0, 0, 16, std::nullopt},
  };
  EXPECT_EQ(*labels, want);
  EXPECT_EQ(import_svg_text(svg("<path d='M0 0L1 1'/>")), std::vector<SvgText>{});
}

TEST(ImportSvgText, RefusesTurnedAndLaidOutText) {
  const std::string tspan =
      "this SVG lays out text in a way Morvanta cannot read (tspan or textPath) — export it with text converted to "
      "outlines";
  // A tspan refuses the document even inside defs, as does a textPath under a namespace prefix. An
  // empty transform on a group still counts as turning its text, and the quoted label in the
  // message escapes its quotes and tab.
  const std::pair<std::string, FormulaError> cases[] = {
      {svg(R"x(<defs><tspan/></defs><text>a</text>)x"), formula_error::SvgText{tspan}},
      {svg(R"x(<svg:textPath xmlns:svg="http://www.w3.org/2000/svg"/>)x"), formula_error::SvgText{tspan}},
      {svg(R"x(<text>ok</text><g transform=""><text>"tab	"</text></g>)x"),
       formula_error::SvgText{"this SVG turns the label \"\\\"tab\\t\\\"\", and Morvanta cannot draw turned text — "
                              "export it with text converted to outlines"}},
      {R"x(<svg transform="scale(2)"><text>a</text></svg>)x",
       formula_error::SvgText{"this SVG turns the label \"a\", and Morvanta cannot draw turned text — export it with "
                              "text converted to outlines"}},
  };
  for (const auto& [text, want] : cases) {
    const auto got = import_svg_text(text);
    ASSERT_FALSE(got) << text;
    EXPECT_EQ(got.error(), want) << describe(got.error());
  }
  // Bytes that are not UTF-8 reach the message as U+FFFD, so it stays readable text.
  const auto broken = import_svg_text(svg("<text transform='scale(2)'>a\xff\xc3</text>"));
  ASSERT_FALSE(broken);
  EXPECT_EQ(text_of(broken.error()),
            "this SVG turns the label \"a\uFFFD\uFFFD\", and Morvanta cannot draw turned text — export it with text "
            "converted to outlines");
  // Whitespace-only labels are skipped before the transform is looked at.
  EXPECT_TRUE(import_svg_text(R"x(<svg transform="scale(2)"><text> </text></svg>)x"));
}

TEST(ImportSvgText, DocumentTypeFailsHereButNotInTheOutlinePass) {
  // The internal DOCTYPE declaring an entity makes the label import fail with the Svg case, while
  // the outline import of the same text still returns its path. An unclosed text element fails the
  // same way.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY e \"&#x41;&#x41;\">]>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L1 0\"/><text>&e;</text></svg>";
  const auto labels = import_svg_text(text);
  ASSERT_FALSE(labels);
  EXPECT_EQ(labels.error().index(), 3u);
  EXPECT_EQ(imported(text), "rgba(0 0 0 1) M 0 0 L 1 0");
  EXPECT_EQ(import_svg_text("<svg><text>").error().index(), 3u);
}

}  // namespace
}  // namespace morvanta::svg
