/*
 * Pins down what import_svg turns SVG markup into, with one parameterised suite each for shapes,
 * path data, transforms, references, markers and paint. Each Case wraps its body in an svg root
 * through svg and compares the result against the text from imported. That text has one line per
 * path: the colour, or none, followed by its segments. The plain tests further down check what one
 * text golden shows poorly: stroke bands under a transform, rings, refusals, expansion and nesting
 * limits, and non-finite input.
 */
#include "svg/import.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support.hpp"

namespace morvanta::svg {
namespace {

// One parameterised case. Each suite's lambda turns name into the gtest suffix, so the name must
// be a valid identifier and unique within its suite.
struct Case {
  const char* name;
  const char* body;      // inside <svg xmlns=...>
  const char* expected;  // one line per imported path
};

// Lets gtest print a failing Case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class Imported : public testing::TestWithParam<Case> {};

// An empty expected string means the import succeeded but produced no path. A failed import prints
// its describe text instead.
TEST_P(Imported, MatchesItsOutlineGolden) { EXPECT_EQ(imported(svg(GetParam().body)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, Imported,
    testing::Values(
        Case{"stroke_only_line_is_a_band",
             R"svg(<line x1="0" y1="0" x2="10" y2="0" stroke="#00ff00" stroke-width="2"/>)svg",
             "rgba(0 1 0 1) M 10 1 L 0 1 L 0 -1 L 10 -1 Z"},
        Case{"rect_with_one_radius_uses_it_for_both",
             R"svg(<rect x="1" y="2" width="10" height="4" ry="1" fill="blue"/>)svg",
             "rgba(0 0 1 1) M 2 2 L 10 2 C 10.5523 2 11 2.4477 11 3 L 11 5 C 11 5.5523 10.5523 6 10 6 L 2 6 C 1.4477 "
             "6 1 5.5523 1 5 L 1 3 C 1 2.4477 1.4477 2 2 2 Z"},
        Case{"rect_radius_is_clamped_to_half_the_side", R"svg(<rect width="4" height="2" rx="9" ry="0"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 4 0 L 4 2 L 0 2 Z"},
        Case{"circle_ellipse_and_percent_radius",
             R"svg(<circle cx="5" cy="5" r="2"/><ellipse cx="0" cy="0" rx="2" ry="1"/><circle r="0"/>)svg",
             "rgba(0 0 0 1) M 7 5 C 7 6.1046 6.1046 7 5 7 C 3.8954 7 3 6.1046 3 5 C 3 3.8954 3.8954 3 5 3 C "
             "6.1046 3 7 3.8954 7 5 Z\n"
             "rgba(0 0 0 1) M 2 0 C 2 0.5523 1.1046 1 0 1 C -1.1046 1 -2 0.5523 -2 0 C -2 -0.5523 -1.1046 -1 0 "
             "-1 C 1.1046 -1 2 -0.5523 2 0 Z"},
        Case{"polyline_drops_an_odd_value_and_polygon_closes",
             R"svg(<polyline points="0,0 10,0 10,10 5" fill="red"/><polygon points="0 0 1 0 1 1"/>)svg",
             "rgba(1 0 0 1) M 0 0 L 10 0 L 10 10\nrgba(0 0 0 1) M 0 0 L 1 0 L 1 1 Z"},
        Case{"units", R"svg(<rect width="1in" height="3pt"/><rect x="1cm" width="10mm" height="1pc"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 96 0 L 96 4 L 0 4 Z\nrgba(0 0 0 1) M 37.7953 0 L 75.5906 0 L 75.5906 16 L 37.7953 "
             "16 "
             "Z"},
        Case{"even_odd_holes_turn_against_their_outline",
             R"svg(<path fill-rule="evenodd" d="M0 0H10V10H0Z M2 2H8V8H2Z M4 4H6V6H4Z M20 0H30V10H20Z"/>
                <path d="M0 0H10V10H0Z M2 2H8V8H2Z"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 10 0 L 10 10 L 0 10 Z M 2 8 L 8 8 L 8 2 L 2 2 Z M 4 4 L 6 4 L 6 6 L 4 6 Z M 20 0 L "
             "30 0 L 30 10 L 20 10 Z\n"
             "rgba(0 0 0 1) M 0 0 L 10 0 L 10 10 L 0 10 Z M 2 2 L 8 2 L 8 8 L 2 8 Z"},
        Case{"nothing_to_draw", R"svg(<rect width="0" height="5"/><path d="M 1 1"/><path d=""/>)svg", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked numbers: after m1 1 the bare pairs are relative lines, to 3 1 then 3 3, and h-2 reaches 1
// 3. The l after z starts from the subpath start 1 1 and opens a new subpath there. .5.5 is two
// numbers, and -1e1-2E-1 reads -10 and -0.2. S mirrors control 1 1 about 1 0 to 1 -1, and T
// mirrors 3 1 about 4 0 to 5 -1. Radius 1 across a chord of 4 grows to 2. An unknown X or a half
// pair ends the path there. 1e39 is beyond float range.
INSTANTIATE_TEST_SUITE_P(
    PathData, Imported,
    testing::Values(
        Case{"relative_and_implicit_repeats", R"svg(<path d="m1 1 2 0 0 2h-2z l1 1"/>)svg",
             "rgba(0 0 0 1) M 1 1 L 3 1 L 3 3 L 1 3 Z M 1 1 L 2 2"},
        Case{"numbers_without_separators", R"svg(<path d="M.5.5L1.5.5-1e1-2E-1"/>)svg",
             "rgba(0 0 0 1) M 0.5 0.5 L 1.5 0.5 L -10 -0.2"},
        Case{"smooth_curves_reflect_the_last_control", R"svg(<path d="M0 0C0 1 1 1 1 0S2 -1 2 0Q3 1 4 0T6 0"/>)svg",
             "rgba(0 0 0 1) M 0 0 C 0 1 1 1 1 0 C 1 -1 2 -1 2 0 Q 3 1 4 0 Q 5 -1 6 0"},
        Case{"arc_flags_without_separators", R"svg(<path d="M0 0a5 5 0 0010 0"/>)svg",
             "rgba(0 0 0 1) M 0 0 C 0 2.7614 2.2386 5 5 5 C 7.7614 5 10 2.7614 10 0"},
        Case{"arc_with_zero_radius_is_a_line", R"svg(<path d="M0 0A0 5 0 0 1 10 0"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 10 0"},
        Case{"arc_too_small_is_scaled_up", R"svg(<path d="M0 0A1 1 0 0 1 4 0"/>)svg",
             "rgba(0 0 0 1) M 0 0 C 0 -1.1046 0.8954 -2 2 -2 C 3.1046 -2 4 -1.1046 4 0"},
        Case{"bad_command_keeps_what_came_before", R"svg(<path d="M0 0L5 0L5 5X9 9"/><path d="M0 0L5 0L5"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 5 0 L 5 5\nrgba(0 0 0 1) M 0 0 L 5 0"},
        Case{"path_must_start_with_move", R"svg(<path d="L 5 5 L 6 6"/>)svg", ""},
        Case{"overflowing_numbers_end_the_path", R"svg(<path d="M0 0L5 0L1e39 0L5 5"/><path d="M0 0L1 0L1e999 1"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 5 0\nrgba(0 0 0 1) M 0 0 L 1 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked numbers: in translate(10) scale(2 3) the rightmost transform acts first, so 1 1 scales to
// 2 3 and moves to 12 3. rotate(90 5 5) turns 5 0 about 5 5 to 10 5. skewX(45) adds y to x, so 0 1
// becomes 1 1 before the matrix moves it by 3 4. An unclosed translate( leaves the path
// untransformed, while scale(0) drops it. A viewBox of 10 in a 20 box doubles coordinates before
// the offset of 10 10 is added.
INSTANTIATE_TEST_SUITE_P(
    Transforms, Imported,
    testing::Values(
        Case{"group_translation_is_applied", R"svg(<g transform="translate(10,20)"><path d="M0 0L1 0"/></g>)svg",
             "rgba(0 0 0 1) M 10 20 L 11 20"},
        Case{"lists_compose_left_to_right", R"svg(<path transform="translate(10) scale(2 3)" d="M1 1L2 2"/>)svg",
             "rgba(0 0 0 1) M 12 3 L 14 6"},
        Case{"rotate_about_a_point", R"svg(<path transform="rotate(90 5 5)" d="M5 0L10 5"/>)svg",
             "rgba(0 0 0 1) M 10 5 L 5 10"},
        Case{"matrix_and_skew", R"svg(<path transform="matrix(1 0 0 1 3 4) skewX(45)" d="M0 1L0 2"/>)svg",
             "rgba(0 0 0 1) M 4 5 L 5 6"},
        Case{"malformed_transform_is_ignored", R"svg(<path transform="translate(10" d="M0 0L1 0"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 1 0"},
        Case{"singular_transform_draws_nothing", R"svg(<path transform="scale(0)" d="M0 0L1 0"/>)svg", ""},
        Case{"nested_svg_places_its_viewbox",
             R"svg(<svg x="10" y="10" width="20" height="20" viewBox="0 0 10 10"><path d="M0 0L10 10"/></svg>)svg",
             "rgba(0 0 0 1) M 10 10 L 30 30"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked numbers: use adds its x and y of 5 6, and its red fill reaches the referenced path. The
// symbol's viewBox of 10 fitted to width and height 20 doubles its path. The symbol itself and
// anything in defs draw nothing. In the cycle case these all add nothing: the self-use inside g a,
// the self-referencing use b, the missing #nothing, and the other-file and data: references. That
// leaves g a's one path. switch skips foreignObject and the child with requiredExtensions, then
// draws only the first remaining child.
INSTANTIATE_TEST_SUITE_P(
    References, Imported,
    testing::Values(
        Case{"use_places_and_inherits",
             R"svg(<defs><path id="p" d="M0 0L1 0"/></defs><use href="#p" x="5" y="6" fill="red"/>)svg",
             "rgba(1 0 0 1) M 5 6 L 6 6"},
        Case{"xlink_href_and_symbol_with_viewbox",
             R"svg(<symbol id="s" viewBox="0 0 10 10"><path d="M0 0L10 10"/></symbol><path d="M0 0L1 1" id="q"/>
                <use xlink:href="#s" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 1 1\nrgba(0 0 0 1) M 0 0 L 20 20"},
        Case{"symbol_is_drawn_only_through_use",
             R"svg(<symbol><path d="M0 0L1 1"/></symbol><defs><rect width="1" height="1"/></defs>)svg", ""},
        Case{"use_cycles_and_missing_targets_are_skipped",
             R"svg(<g id="a"><use href="#a"/><path d="M0 0L1 0"/></g><use href="#b"/><use href="#nothing"/>
                <use id="b" href="#b"/><use href="other.svg#a"/><use href="data:image/svg+xml,x"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 1 0"},
        Case{
            "switch_draws_its_first_renderable_child",
            R"svg(<switch><foreignObject/><path d="M0 0L1 0" requiredExtensions="x"/><path d="M0 0L2 0"/><path d="M0 0L3 0"/></switch>)svg",
            "rgba(0 0 0 1) M 0 0 L 2 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked numbers: with orient auto and the default stroke-width units, the marker's 0 0 to 1 0
// turns down the path and doubles with stroke-width 2, ending at 0 12. It keeps its own black
// rather than the path's red. A viewBox of 10 into 2 by 2 user units scales by 0.2, and refX and
// refY 5 5 land on the vertex, so the marker's length of 5 becomes 1 and orient 90 points it down.
// A missing end marker adds nothing. auto-start-reverse flips the start marker. At the corner the
// mid marker follows the 45-degree bisector, 0.7071 each way.
INSTANTIATE_TEST_SUITE_P(
    Markers, Imported,
    testing::Values(
        Case{"end_marker_turns_with_the_path_and_scales_with_the_stroke",
             R"svg(<marker id="m" orient="auto"><path d="M0 0L1 0"/></marker>
                <path d="M0 0L0 10" fill="none" stroke="red" stroke-width="2" marker-end="url(#m)"/>)svg",
             "rgba(1 0 0 1) M 1 10 L -1 10 L -1 0 L 1 0 Z\nrgba(0 0 0 1) M 0 10 L 0 12"},
        Case{"start_mid_and_end_with_viewbox_reference_point_and_user_units",
             R"svg(<marker id="m" viewBox="0 0 10 10" refX="5" refY="5" markerWidth="2" markerHeight="2"
                        markerUnits="userSpaceOnUse" orient="90"><path d="M5 5L10 5"/></marker>
                <polyline points="0,0 10,0 10,10" fill="none" marker-start="url(#m)" style="marker-mid:url(#m)"
                          marker-end="url(#nothing)"/>)svg",
             "rgba(0 0 0 1) M 0 0 L 0 1\nrgba(0 0 0 1) M 10 0 L 10 1"},
        Case{"auto_start_reverse_and_the_bisector_at_a_corner",
             R"svg(<marker id="m" orient="auto-start-reverse" markerUnits="userSpaceOnUse"><path d="M0 0L1 0"/></marker>
                <path d="M0 0L10 0L10 10" fill="none" marker-start="url(#m)" marker-mid="url(#m)"/>)svg",
             "rgba(0 0 0 1) M 0 0 L -1 0\nrgba(0 0 0 1) M 10 0 L 10.7071 0.7071"},
        Case{"markers_inside_markers_are_not_drawn",
             R"svg(<g marker-end="url(#m)"><marker id="m" markerUnits="userSpaceOnUse"><path d="M0 0L1 0"/></marker>
                <path d="M0 0L5 0" fill="none"/></g>)svg",
             "rgba(0 0 0 1) M 5 0 L 6 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked numbers: 51 of 255 is 0.2, the alpha digit 8 is 0x88 or 0.533333, green is 128 of 255,
// and transparent is still emitted with alpha 0. The three halves of opacity multiply to 0.125. A
// gradient with no stops, or a pattern, leaves the colour none. A missing url with no fallback
// leaves only the default width-1 stroke, half a unit either side. A child's visibility overrides
// a hidden group, but display none does not. In the sheet the later rule wins at equal
// specificity, an id beats classes, inline !important beats both, and the @media rule does not
// apply.
INSTANTIATE_TEST_SUITE_P(
    Paint, Imported,
    testing::Values(
        Case{"colour_forms",
             R"svg(<path d="M0 0L1 0" fill="rgb(255, 0, 51)"/><path d="M0 0L1 0" fill="rgba(100%,0%,0%,0.5)"/>
                <path d="M0 0L1 0" fill="hsl(120, 100%, 50%)"/><path d="M0 0L1 0" fill="#0f08"/>
                <path d="M0 0L1 0" fill="DarkSlateGray"/><path d="M0 0L1 0" fill="transparent"/>)svg",
             "rgba(1 0 0.2 1) M 0 0 L 1 0\nrgba(1 0 0 0.5) M 0 0 L 1 0\nrgba(0 1 0 1) M 0 0 L 1 0\n"
             "rgba(0 1 0 0.533333) M 0 0 L 1 0\nrgba(0.184314 0.309804 0.309804 1) M 0 0 L 1 0\n"
             "rgba(0 0 0 0) M 0 0 L 1 0"},
        Case{"invalid_paint_falls_back_to_the_inherited_one",
             R"svg(<g fill="red"><path d="M0 0L1 0" fill="bogus"/></g>)svg", "rgba(1 0 0 1) M 0 0 L 1 0"},
        Case{"opacities_multiply_into_the_colour",
             R"svg(<g opacity="0.5"><path d="M0 0L1 0" opacity="0.5" fill-opacity="50%" fill="red"/></g>)svg",
             "rgba(1 0 0 0.125) M 0 0 L 1 0"},
        Case{
            "current_colour_is_the_elements_color",
            R"svg(<g color="blue"><path d="M0 0L1 0" fill="currentColor"/><path d="M0 0L1 0" color="lime" fill="currentColor"/></g>)svg",
            "rgba(0 0 1 1) M 0 0 L 1 0\nrgba(0 1 0 1) M 0 0 L 1 0"},
        Case{"painting_nothing_is_invisible", R"svg(<path d="M0 0L1 0" fill="none"/>)svg", ""},
        Case{
            "gradient_gives_its_first_stop_through_href",
            R"svg(<linearGradient id="base"><stop offset="0" stop-color="#00f"/><stop offset="1" stop-color="red"/></linearGradient>
                <radialGradient id="g" href="#base"/><path d="M0 0L1 0" fill="url(#g)" fill-opacity="0.5"/>
                <linearGradient id="empty"/><path d="M0 0L1 0" fill="url(#empty)"/>)svg",
            "rgba(0 0 1 0.5) M 0 0 L 1 0\nnone M 0 0 L 1 0"},
        Case{"pattern_fill_has_no_colour_even_with_a_stroke",
             R"svg(<pattern id="p"/><path d="M0 0L1 0Z" fill="url(#p)" stroke="red"/>)svg", "none M 0 0 L 1 0 Z"},
        Case{"missing_url_uses_its_fallback_or_paints_nothing",
             R"svg(<path d="M0 0L1 0" fill="url(#gone) green"/><path d="M0 0L1 0" fill="url(#gone)" stroke="red"/>)svg",
             "rgba(0 0.501961 0 1) M 0 0 L 1 0\nrgba(1 0 0 1) M 1 0.5 L 0 0.5 L 0 -0.5 L 1 -0.5 Z"},
        Case{"hidden_and_undisplayed_paths_are_skipped",
             R"svg(<g visibility="hidden"><path d="M0 0L1 0"/><path d="M0 0L2 0" visibility="visible"/></g>
                <g style="display:none"><path d="M0 0L3 0"/></g>)svg",
             "rgba(0 0 0 1) M 0 0 L 2 0"},
        Case{"style_sheet_rules_by_specificity_then_order",
             R"svg(<style>/* c */ path { fill: red } .a { fill: lime } #x { fill: blue } .b, circle { fill: yellow }
                g > path { fill: black } @media print { path { fill: black } }</style>
                <path d="M0 0L1 0"/><path class="a" d="M0 0L1 0"/><path class="a b" d="M0 0L1 0"/>
                <path id="x" class="a" d="M0 0L1 0"/><path class="a" style="fill: #fff !important" d="M0 0L1 0"/>)svg",
             "rgba(1 0 0 1) M 0 0 L 1 0\nrgba(0 1 0 1) M 0 0 L 1 0\nrgba(1 1 0 1) M 0 0 L 1 0\n"
             "rgba(0 0 1 1) M 0 0 L 1 0\nrgba(1 1 1 1) M 0 0 L 1 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default width of 1 gives a band half a unit either side of the 5-unit line, and scale(2)
// doubles both, to plus or minus 1 and 0 to 10.
TEST(ImportSvg, StrokeWidthFollowsTheTransformAndFillWins) {
  // The band is made in the path's own units, then scaled with it.
  EXPECT_EQ(imported(svg(R"svg(<path transform="scale(2)" d="M0 0L5 0" fill="none" stroke="red"/>)svg")),
            "rgba(1 0 0 1) M 10 1 L 0 1 L 0 -1 L 10 -1 Z");
  // With both a fill and a stroke, only the filled outline is emitted, and the width-3 stroke band
  // does not appear.
  EXPECT_EQ(imported(svg(R"svg(<path d="M0 0L5 0L5 5Z" fill="blue" stroke="red" stroke-width="3"/>)svg")),
            "rgba(0 0 1 1) M 0 0 L 5 0 L 5 5 Z");
}

TEST(ImportSvg, ClosedStrokeIsARing) {
  const auto paths =
      import_svg(svg(R"svg(<rect width="10" height="10" fill="none" stroke="red" stroke-width="2"/>)svg"));
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);
  // Width 2 reaches one unit past each side of the 10 by 10 rect, both outward and inward, so the
  // ring's box runs from -1 to 11.
  const auto box = core::bounding_box((*paths)[0].path);
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (core::Box{-1, -1, 11, 11}));
  // Outer and inner contour.
  EXPECT_EQ(std::count_if((*paths)[0].path.segments.begin(), (*paths)[0].path.segments.end(),
                          [](const core::Segment& s) { return std::holds_alternative<core::Close>(s); }),
            2);
}

TEST(ImportSvg, RefusesWhatDoesNotParse) {
  // Unclosed tags, empty input, text that is not XML and a root other than svg are all refused,
  // each with a non-empty message. Index 3 is the Svg case of the error variant, as the describe
  // check after the loop shows.
  for (const char* text : {"<svg><g></svg>", "", "not xml", "<html/>"}) {
    const auto result = import_svg(text);
    ASSERT_FALSE(result) << text << " gives " << imported(text);
    EXPECT_EQ(result.error().index(), 3u) << describe(result.error());
    EXPECT_FALSE(text_of(result.error()).empty());
  }
  EXPECT_EQ(describe(import_svg("<html/>").error()),
            R"svg(Svg("the document's root element is <html>, not <svg>"))svg");
}

// Concatenates piece the given number of times; zero or a negative count gives an empty string.
std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ImportSvg, HostileDocumentsEndWithAMessage) {
  // Each level uses the one below ten times: 10^9 copies if nothing stopped it.
  std::string bomb = "<defs><path id='l0' d='M0 0L1 1'/>";
  // Groups l1 to l9 each hold ten uses of the level below. Only the use of l9 after defs starts
  // the expansion, since defs alone draws nothing.
  for (int i = 1; i <= 9; ++i)
    bomb +=
        "<g id='l" + std::to_string(i) + "'>" + repeated("<use href='#l" + std::to_string(i - 1) + "'/>", 10) + "</g>";
  bomb += "</defs><use href='#l9'/>";
  // The expansion limit ends the import with an Svg error rather than a partial drawing.
  EXPECT_EQ(imported(svg(bomb)), R"(Svg("the drawing expands to more than 500000 elements"))");
  // Ten thousand nested groups stay well under the element limit but pass the nesting limit of
  // 256.
  EXPECT_EQ(imported(svg(repeated("<g>", 10000) + "<path d='M0 0L1 0'/>" + repeated("</g>", 10000))),
            R"(Svg("the drawing nests elements more than 256 levels deep"))");
  // A reference to an element that is being drawn is skipped: here each group draws its own
  // path and what the other one adds without coming back to itself.
  EXPECT_EQ(imported(svg("<g id='a'><use href='#b'/><path d='M0 0L1 0'/></g><g id='b'><use href='#a'/></g>")),
            "rgba(0 0 0 1) M 0 0 L 1 0\nrgba(0 0 0 1) M 0 0 L 1 0");
}

// The NaN ends its path after the first line. The 1e39 rect, the infinite circle and both
// overflowing transforms leave no path at all.
TEST(ImportSvg, NonFiniteGeometryIsDropped) {
  EXPECT_EQ(imported(svg(R"svg(<path d="M0 0L1 0L NaN 1"/><rect width="1e39" height="1"/><circle r="inf"/>
                               <path d="M0 0L1 1" transform="translate(1e308) scale(1e308)"/>
                               <path d="M0 0L1 1" transform="scale(1e39)"/>)svg")),
            "rgba(0 0 0 1) M 0 0 L 1 0");
}

}  // namespace
}  // namespace morvanta::svg
