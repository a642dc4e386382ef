/*
 * Checks the faithful SVG import by turning the pieces it returns into text, one line each, and
 * comparing that text with the expected string. Every case hands the import a fixed width
 * function, so where a label run starts can be worked out by hand. faithful() prints each SvgPath
 * as its colour, bounding box and contour count, and each SvgLabelRun as its text, origin, size,
 * face, colour and transform. Three parameterised suites (shapes, labels, document type
 * declarations) share one test body. A last test compares the result with the designed import.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>

#include "core/path.hpp"
#include "support.hpp"
#include "svg/import.hpp"
#include "svg/labels.hpp"

namespace morvanta::svg {
namespace {

// Monospaced: every byte is 0.5 of the size wide, bold or not.
const TextMeasure half_em = [](std::string_view text, float size, core::Face) {
  // Every byte counts the same, so widths are easy to trace: "abcd" at size 10 is 0.5 × 10 × 4 =
  // 20 wide, and a middle anchor at x 50 starts it at 40.
  return 0.5f * size * static_cast<float>(text.size());
};

// One line per piece in paint order: a path as its colour and bounding box, a label run as
// its text, origin, size, face (when not the regular serif) and colour, with its transform when it has one.
std::string faithful(std::string_view text) {
  const auto pieces = import_svg_faithful(text, half_em);
  // A refusal becomes a line of its own, so a case can expect the importer's exact message.
  if (!pieces) return "refused: " + pieces.error();
  std::ostringstream out;
  for (const SvgPiece& piece : *pieces) {
    // The newline goes before every piece but the first, found by address, so the output never
    // ends in a separator.
    if (&piece != &pieces->front()) out << '\n';
    const auto colour = [&](const std::optional<core::Color>& c) {
      if (c) out << "rgba(" << c->r << ' ' << c->g << ' ' << c->b << ' ' << c->a << ")";
      else out << "none";
    };
    if (const auto* path = std::get_if<SvgPath>(&piece)) {
      colour(path->colour);
      const auto box = core::bounding_box(path->path);
      out << " box " << box->min_x << ' ' << box->min_y << ' ' << box->max_x << ' ' << box->max_y;
      int contours = 0;
      // Each Move starts a contour. The count is printed only above one: a stroked rectangle's
      // band has an outer and an inner ring ("in 2"), and dashes of 10 10 along 100 leave five
      // pieces, 0 to 90.
      for (const core::Segment& s : path->path.segments) contours += std::holds_alternative<core::Move>(s);
      if (contours > 1) out << " in " << contours;
    } else {
      // Any piece that is not an SvgPath is read as a label run; std::get throws
      // bad_variant_access if it is neither.
      const auto& label = std::get<SvgLabelRun>(piece);
      out << '"' << label.run.text << "\" at " << label.run.origin.x << ' ' << label.run.origin.y << " size "
          << label.run.font_size << ' ';
      // The regular serif is left unnamed; any other face is printed from face_names, indexed by
      // the enum's value.
      if (label.run.face != core::Face::Serif) out << core::face_names[static_cast<int>(label.run.face)] << ' ';
      colour(label.colour);
      const Affine& m = label.transform;
      // Only a transform that differs from the default Affine is printed. For rotate(-90) inside
      // translate(4 82), cos(-90°) in floating point comes out as 6.12323e-17, not 0.
      if (!(m == Affine{})) out << " matrix " << m.a << ' ' << m.b << ' ' << m.c << ' ' << m.d << ' ' << m.e << ' ' << m.f;
    }
  }
  return out.str();
}

// name labels the instance, document is the whole SVG text, and expected is the exact output of
// faithful().
struct Case {
  const char* name;
  std::string document;
  const char* expected;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class Faithful : public testing::TestWithParam<Case> {};

TEST_P(Faithful, PaintsWhatTheFileSays) { EXPECT_EQ(faithful(GetParam().document), GetParam().expected); }

// Paths come out in document order, and a fill comes before its stroke band. A dash offset of 15
// into 10 10 starts inside a gap, so the dashes run 5 to 95.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Faithful,
    testing::Values(
        Case{"fill_then_stroke_band_each_in_its_paint",
             svg(R"(<rect width="10" height="4" fill="#ff0000" fill-opacity="0.5" stroke="#0000ff" stroke-width="2"/>)"),
             "rgba(1 0 0 0.5) box 0 0 10 4\nrgba(0 0 1 1) box -1 -1 11 5 in 2"},
        Case{"document_order_whatever_the_left_edges",
             svg(R"(<rect x="5" width="4" height="4" fill="#000080"/><rect width="4" height="4" fill="#ff0000"/>)"),
             "rgba(0 0 0.501961 1) box 5 0 9 4\nrgba(1 0 0 1) box 0 0 4 4"},
        Case{"butt_round_and_square_caps",
             svg(R"(<g stroke="#000000" stroke-width="2"><line x2="10"/><line x2="10" stroke-linecap="round"/>)"
                 R"(<line x2="10" stroke-linecap="square"/></g>)"),
             "rgba(0 0 0 1) box 0 -1 10 1\nrgba(0 0 0 1) box -0.972906 -1 10.9729 1\nrgba(0 0 0 1) box -1 -1 11 1"},
        Case{"dashes_with_an_offset_and_an_odd_pattern",
             svg(R"(<line x2="100" stroke="#000000" stroke-dasharray="10 10"/>)"
                 R"(<line x2="100" y1="5" y2="5" stroke="#000000" stroke-dasharray="10,10" stroke-dashoffset="15"/>)"
                 R"(<line x2="30" y1="9" y2="9" stroke="#000000" stroke-dasharray="5"/>)"),
             "rgba(0 0 0 1) box 0 -0.5 90 0.5 in 5\nrgba(0 0 0 1) box 5 4.5 95 5.5 in 5\n"
             "rgba(0 0 0 1) box 0 8.5 25 9.5 in 3"},
        Case{"a_pattern_of_nothing_or_a_negative_length_is_solid",
             svg(R"(<line x2="10" stroke="#000000" stroke-dasharray="0 0"/><line x2="10" stroke="#000000" stroke-dasharray="4 -1"/>)"),
             "rgba(0 0 0 1) box 0 -0.5 10 0.5\nrgba(0 0 0 1) box 0 -0.5 10 0.5"},
        Case{"round_join_stays_inside_the_miter",
             svg(R"(<polyline points="0,10 10,0 20,10" fill="none" stroke="#000000" stroke-width="2" stroke-linejoin="round"/>)"),
             "rgba(0 0 0 1) box -0.707107 -0.993203 20.7071 10.7071"},
        Case{"bevel_join_cuts_the_corner_between_the_sides_ends",
             svg(R"(<polyline points="0,10 10,0 20,10" fill="none" stroke="#000000" stroke-width="2" stroke-linejoin="bevel"/>)"
                 R"(<path d="M0 20h10v10" fill="none" stroke="#000000" stroke-width="2" stroke-linejoin="bevel" stroke-linecap="square"/>)"
                 R"(<rect y="40" width="10" height="10" fill="none" stroke="#000000" stroke-width="2" stroke-linejoin="bevel"/>)"),
             "rgba(0 0 0 1) box -0.707107 -0.707107 20.7071 10.7071\n"
             "rgba(0 0 0 1) box -1 19 11 31\nrgba(0 0 0 1) box -1 39 11 51 in 2"}));

// With the half-em width, "ab " at size 10 is 15 wide, so the bold tspan starts at 25. "cd" adds
// 10, so " e" starts at 35. A tspan's x starts a new line, while dx and dy shift the current
// position.
INSTANTIATE_TEST_SUITE_P(
    Labels, Faithful,
    testing::Values(
        Case{"tspans_continue_the_line_in_their_own_style",
             svg(R"(<text x="10" y="20" font-size="10" fill="#000000">ab <tspan font-weight="bold" fill="#ff0000">cd</tspan> e</text>)"),
             "\"ab \" at 10 20 size 10 rgba(0 0 0 1)\n\"cd\" at 25 20 size 10 serif-bold rgba(1 0 0 1)\n"
             "\" e\" at 35 20 size 10 rgba(0 0 0 1)"},
        Case{"x_and_y_start_a_line_dx_and_dy_shift_it",
             svg(R"(<text x="0" y="10" font-size="10">ab<tspan x="0" dy="12">c</tspan><tspan dx="2" dy="-4">d</tspan></text>)"),
             "\"ab\" at 0 10 size 10 rgba(0 0 0 1)\n\"c\" at 0 22 size 10 rgba(0 0 0 1)\n"
             "\"d\" at 7 18 size 10 rgba(0 0 0 1)"},
        Case{"anchors_move_each_line_by_its_own_width",
             svg(R"(<text x="50" y="10" font-size="10" text-anchor="middle">abcd<tspan x="50" dy="10" style="text-anchor: end">ab</tspan></text>)"),
             "\"abcd\" at 40 10 size 10 rgba(0 0 0 1)\n\"ab\" at 40 20 size 10 rgba(0 0 0 1)"},
        Case{"white_space_folds_and_the_ends_are_trimmed",
             svg("<text x=\"0\" y=\"0\" font-size=\"2\">\n  a \t\n b  </text>"), "\"a b\" at 0 0 size 2 rgba(0 0 0 1)"},
        Case{"the_font_shorthand_and_css_colours",
             svg(R"(<text style="font: bold 12px 'DejaVu Sans'; fill: rgb(0, 0, 255); fill-opacity: 0.5">a</text>)"),
             "\"a\" at 0 0 size 12 sans-bold rgba(0 0 1 0.5)"},
        Case{"families_choose_the_carried_face_that_looks_most_alike",
             svg(R"(<g font-size="1"><text font-family="Times,serif">a</text><text font-family="'DejaVu Sans Mono'">b</text>)"
                 R"(<text style="font-family: Helvetica, Arial">c</text><text font-family="Ubuntu">d</text>)"
                 R"(<g font-family="monospace" font-weight="700"><text font-family="Wingdings, serif">e</text></g></g>)"),
             "\"a\" at 0 0 size 1 rgba(0 0 0 1)\n\"b\" at 0 0 size 1 mono rgba(0 0 0 1)\n"
             "\"c\" at 0 0 size 1 sans rgba(0 0 0 1)\n\"d\" at 0 0 size 1 sans rgba(0 0 0 1)\n"
             "\"e\" at 0 0 size 1 serif-bold rgba(0 0 0 1)"},
        Case{"turned_and_translated_labels_carry_their_transform",
             svg(R"svg(<g transform="translate(4 82)"><text transform="rotate(-90)" font-size="10">y</text></g>)svg"),
             "\"y\" at 0 0 size 10 rgba(0 0 0 1) matrix 6.12323e-17 -1 1 6.12323e-17 4 82"},
        Case{"unfilled_or_hidden_text_paints_nothing",
             svg(R"(<text fill="none">a</text><text visibility="hidden">b</text><text display="none">c</text><rect width="1" height="1"/>)"),
             "rgba(0 0 0 1) box 0 0 1 1"}));

// A declaration without an internal subset is read. One that defines entities is refused, and the
// message gives the line and column of the opening bracket.
INSTANTIATE_TEST_SUITE_P(
    DocumentTypes, Faithful,
    testing::Values(
        Case{"a_declaration_without_a_subset_is_read",
             "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"\n  "
             "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n" +
                 svg(R"(<rect width="2" height="2"/>)"),
             "rgba(0 0 0 1) box 0 0 2 2"},
        Case{"entity_definitions_are_refused_never_expanded",
             "<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaa\">\n]>\n" + svg(R"(<text>&a;</text>)"),
             "refused: its document type declaration (line 1, column 11) defines entities of its own, which Morvanta "
             "does not expand — remove the part in square brackets from the <!DOCTYPE …> line"}));

TEST(Faithful, LeavesTheDesignedImportAlone) {
  // The designed import still refuses what the faithful one reads.
  const std::string document = "<!DOCTYPE svg>" + svg(R"svg(<g transform="rotate(90)"><text>a</text></g>)svg");
  // The designed import refuses any document type declaration at all. It is checked through the
  // described text of its error.
  EXPECT_EQ(describe(import_svg_text(document).error()),
            "Svg(\"document type declarations are not allowed, found one at line 1, column 11\")");
  EXPECT_EQ(faithful(svg(R"(<rect width="1" height="1" fill="#ff0000" stroke="#0000ff"/>)")),
            "rgba(1 0 0 1) box 0 0 1 1\nrgba(0 0 1 1) box -0.5 -0.5 1.5 1.5");
  // The designed import gives a single outline in the fill colour. The faithful import above gives
  // two pieces: the fill, then the stroke band half a width outside it.
  EXPECT_EQ(imported(svg(R"(<rect width="1" height="1" fill="#ff0000" stroke="#0000ff"/>)")),
            "rgba(1 0 0 1) M 0 0 L 1 0 L 1 1 L 0 1 Z");
}

}  // namespace
}  // namespace morvanta::svg
