// Build-time tool: writes the font registry tables, with each font's coverage runs read
// from its cmap (every code point inside a format 4 segment or a format 12 group, less
// U+0000 and U+FFFF; the primary font also covers the C0 and C1 control ranges). The fonts
// before "--" are the fallback entries, those after it the faces; ids run on across both.
//
// usage: font_tables OUT.cpp {NAME PATH SIZE SYMBOL}... -- {NAME PATH SIZE SYMBOL}...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Range {
  std::uint32_t first, last;
};

// A read past the end gives 0, so a truncated font yields zero counts and offsets instead of
// reading out of bounds.
std::uint32_t be16(const std::vector<unsigned char>& b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return (std::uint32_t(b[at]) << 8) | b[at + 1];
}

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return (be16(b, at) << 16) | be16(b, at + 2);
}

std::optional<std::size_t> find_table(const std::vector<unsigned char>& font, const char* tag) {
  const std::uint32_t count = be16(font, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The table directory starts at byte 12 with 16-byte records: a tag, then at +8 the table's
    // offset. Record 2 sits at 12 + 32 = 44.
    const std::size_t record = 12 + 16 * std::size_t(i);
    if (record + 16 > font.size()) break;
    if (std::equal(tag, tag + 4, font.begin() + record)) return be32(font, record + 8);
  }
  return std::nullopt;
}

// Every segment and group of the format 4 and 12 subtables, whatever glyph they map to.
std::vector<Range> cmap_ranges(const std::vector<unsigned char>& font) {
  std::vector<Range> ranges;
  const auto cmap = find_table(font, "cmap");
  if (!cmap) return ranges;
  std::set<std::uint32_t> seen;
  // The cmap header keeps its subtable count at +2, then 8-byte encoding records from +4, each
  // holding its subtable offset at +4.
  const std::uint32_t subtables = be16(font, *cmap + 2);
  for (std::uint32_t i = 0; i < subtables; ++i) {
    const std::size_t at = *cmap + be32(font, *cmap + 4 + 8 * std::size_t(i) + 4);
    // Several encoding records can point at the same subtable, and this skips a repeated offset so
    // its ranges are not read twice.
    if (!seen.insert(at).second) continue;
    const std::uint32_t format = be16(font, at);
    if (format == 4) {
      // Format 4 stores twice the segment count at +6.
      const std::size_t segments = be16(font, at + 6) / 2;
      const std::size_t ends = at + 14;
      // The end codes start at +14, and a 2-byte pad separates them from the start codes. With 4
      // segments, the ends are at at+14 and the starts at at+14+8+2 = at+24.
      const std::size_t starts = ends + 2 * segments + 2;
      for (std::size_t s = 0; s < segments; ++s) {
        const std::uint32_t first = be16(font, starts + 2 * s), last = be16(font, ends + 2 * s);
        if (first <= last) ranges.push_back({first, last});
      }
    } else if (format == 12) {
      // Format 12 keeps its group count at +12, then 12-byte groups from +16 whose first two words
      // are the first and last code points.
      const std::uint32_t groups = be32(font, at + 12);
      for (std::uint32_t g = 0; g < groups; ++g) {
        const std::size_t group = at + 16 + 12 * std::size_t(g);
        const std::uint32_t first = be32(font, group), last = be32(font, group + 4);
        if (first <= last) ranges.push_back({first, last});
      }
    }
  }
  return ranges;
}

// Removes U+0000 and U+FFFF and merges overlapping or touching ranges into maximal runs.
std::vector<Range> coverage_runs(std::vector<Range> ranges) {
  std::vector<Range> pieces;
  for (Range r : ranges) {
    for (std::uint32_t hole : {0x0000u, 0xFFFFu}) {
      // Splits a range around each hole. {0xFFF0,0xFFFF} pushes {0xFFF0,0xFFFE}, then its first
      // becomes 0x10000, beyond last, so nothing more is kept. {0,5} just becomes {1,5}.
      if (r.first <= hole && hole <= r.last) {
        if (r.first < hole) pieces.push_back({r.first, hole - 1});
        r.first = hole + 1;
      }
    }
    if (r.first <= r.last) pieces.push_back(r);
  }
  std::sort(pieces.begin(), pieces.end(), [](Range a, Range b) { return a.first < b.first; });
  std::vector<Range> runs;
  for (Range r : pieces) {
    // Touching runs merge too: {0x20,0x7E} and {0x7F,0x9F} become {0x20,0x9F}, which keeps the
    // registry's rule that coverage runs never touch.
    if (!runs.empty() && r.first <= runs.back().last + 1) {
      runs.back().last = std::max(runs.back().last, r.last);
    } else {
      runs.push_back(r);
    }
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name and the output path. min keeps the start inside argv when argc is below
  // 2.
  std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  const auto split = std::find(args.begin(), args.end(), "--");
  // The fonts before "--" are the fallback entries. This is computed before validation, but it is
  // used only after the usage check passes.
  const auto entries = static_cast<std::size_t>(split - args.begin()) / 4;
  if (argc < 2 || split == args.end() || (split - args.begin()) % 4 != 0 || (args.end() - split - 1) % 4 != 0) {
    std::fprintf(stderr, "usage: font_tables OUT.cpp {NAME PATH SIZE SYMBOL}... -- {NAME PATH SIZE SYMBOL}...\n");
    return 2;
  }
  // With "--" gone, entries and faces form one list, so the ids written from f run on across both
  // tables.
  args.erase(split);
  const std::size_t fonts = args.size() / 4;
  std::string out =
      "// Generated from the font files at build time.\n"
      "#include \"fonts/registry.hpp\"\n\n";
  std::string tables[2];
  for (std::size_t f = 0; f < fonts; ++f) {
    const std::string &name = args[4 * f], &path = args[4 * f + 1];
    const std::string &size = args[4 * f + 2], &symbol = args[4 * f + 3];
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> font{std::istreambuf_iterator<char>(in), {}};
    // Reading to end of file sets eof. A file that failed to open sets only failbit and lands
    // here.
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "font_tables: cannot read %s\n", path.c_str());
      return 1;
    }
    // SIZE is compared as text with the decimal byte count, so it must be written with no leading
    // zeros or sign.
    if (std::to_string(font.size()) != size) {
      std::fprintf(stderr, "font_tables: %s is %zu bytes, expected %s\n", path.c_str(), font.size(), size.c_str());
      return 1;
    }
    std::vector<Range> ranges = cmap_ranges(font);
    if (ranges.empty()) {
      std::fprintf(stderr, "font_tables: %s has no format 4 or 12 cmap\n", path.c_str());
      return 1;
    }
    // Only the primary font gets the control ranges, merged with its cmap runs, so those
    // characters fall to id 0.
    if (f == 0) {
      ranges.push_back({0x0001, 0x001F});
      ranges.push_back({0x007F, 0x009F});
    }
    const std::string array = "coverage_" + std::to_string(f);
    // The font bytes are only declared here and are resolved at link time under SYMBOL.
    out += "extern \"C\" const std::uint8_t " + symbol + "[];\n";
    out += "static constexpr morvanta::fonts::CodeRange " + array + "[] = {\n";
    char line[64];
    for (Range r : coverage_runs(std::move(ranges))) {
      std::snprintf(line, sizeof line, "    {0x%X, 0x%X},\n", r.first, r.last);
      out += line;
    }
    out += "};\n\n";
    // Each row holds the name, a span of the SIZE bytes at SYMBOL, the coverage array and the
    // running index f as id.
    tables[f < entries ? 0 : 1] +=
        "    {\"" + name + "\", {" + symbol + ", " + size + "}, " + array + ", " + std::to_string(f) + "},\n";
  }
  out += "constinit const std::array<morvanta::fonts::FontEntry, " + std::to_string(entries) +
         "> morvanta::fonts::ENTRIES = {{\n" + tables[0] + "}};\n";
  out += "constinit const std::array<morvanta::fonts::FontEntry, " + std::to_string(fonts - entries) +
         "> morvanta::fonts::FACES = {{\n" + tables[1] + "}};\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  // A failed open or write of OUT.cpp ends with status 1.
  return file.good() ? 0 : 1;
}
