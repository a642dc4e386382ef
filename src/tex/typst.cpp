/*
 * Typesets a Typst document to SVG by running the external `typst` program into a per-user cache
 * folder, where each SVG is named by document_key of its document. A cached SVG is read back
 * instead of running typst, but only after the folder passes check_private_folder. On a miss the
 * steps are fixed in order: make the folder, write the `.typ` beside its SVG, build the child
 * environment with the carried fonts, start typst, collect it, then read the SVG. Starting and
 * finishing are separate calls, so a caller can start several runs before waiting on any of them.
 */
#include "tex/typst.hpp"

#include <sys/stat.h>
#include <sys/wait.h>

#include "core/quoted.hpp"
#include "fonts/registry.hpp"
#include "system/file.hpp"
#include "system/os_error.hpp"
#include "system/process.hpp"
#include "system/utf8.hpp"
#include "tex/cache_files.hpp"
#include "tex/document.hpp"
#include "tex/typst_run.hpp"

extern char** environ;

namespace morvanta::tex {
namespace {

// Escapes the five XML special characters so a folder path can sit inside the fontconfig `<dir>`
// element; for example "a&b" becomes "a&amp;b".
std::string xml_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// lstat does not follow links, so a symlink or any non-regular file counts as not matching. A
// missing file or an lstat failure also gives false, which makes the caller write the file again.
bool has_size(const std::filesystem::path& path, std::size_t size) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) == size;
}

// The carried fonts as files in "fonts" inside the cache folder, with a font configuration
// that names only that folder; written once per machine, checked by size on every run.
std::expected<std::string, std::string> carried_font_config(const std::filesystem::path& dir) {
  const auto fonts = dir / "fonts";
  // EEXIST is accepted so that a folder made on an earlier run is reused. The privacy check then
  // runs for every call, whether or not this call made the folder.
  if (mkdir(fonts.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(system::os_error_text(errno));
  if (auto checked = check_private_folder(fonts); !checked) return std::unexpected(checked.error());
  for (const auto& entry : fonts::ENTRIES) {
    const auto file = fonts / (std::string(entry.name) + ".ttf");
    // A file that already has the entry's byte count is left as it is, so after the first run no
    // font is written again.
    if (has_size(file, entry.data.size())) continue;
    const std::string_view bytes(reinterpret_cast<const char*>(entry.data.data()), entry.data.size());
    if (auto written = system::replace_file(file, bytes); !written) return std::unexpected(written.error());
  }
  const auto config = fonts / "fonts.conf";
  const std::string text = "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + xml_escaped(fonts.string()) +
                           "</dir></fontconfig>\n";
  // The config is written only when its length differs from the text built here, for example after
  // the cache folder has moved to a different path.
  if (!has_size(config, text.size()))
    if (auto written = system::replace_file(config, text); !written) return std::unexpected(written.error());
  return config.string();
}

}  // namespace

std::unexpected<svg::FormulaError> svg_error(std::string message) {
  return std::unexpected(svg::FormulaError{svg::formula_error::Svg{std::move(message)}});
}

Typeset read_typeset(const std::filesystem::path& svg) {
  auto text = system::read_file(svg, system::Links::refuse);
  if (!text) return svg_error(std::move(text.error()));
  if (!system::is_utf8(*text)) return svg_error("stream did not contain valid UTF-8");
  return std::move(*text);
}

std::vector<std::string> typst_environment(const std::string& font_config) {
  std::vector<std::string> environment;
  // environ is a null-terminated array of "NAME=value" strings; each one is copied unless it is
  // filtered out below.
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable(*entry);
    // Our own font settings replace these; TYPST_ROOT and friends would change the run.
    if (variable.starts_with("FONTCONFIG_") || variable.starts_with("TYPST_")) continue;
    environment.emplace_back(variable);
  }
  // This is appended after the filter, so it is the only FONTCONFIG_ variable the child sees.
  environment.push_back("FONTCONFIG_FILE=" + font_config);
  return environment;
}

std::expected<std::vector<std::string>, svg::FormulaError> typst_child_environment(const std::filesystem::path& dir) {
  auto font_config = carried_font_config(dir);
  if (!font_config) return svg_error(std::move(font_config.error()));
  return typst_environment(*font_config);
}

std::expected<system::Child, svg::FormulaError> start_typst(const std::filesystem::path& typ,
                                                            const std::filesystem::path& out,
                                                            const std::vector<std::string>& environment) {
  // Output is captured so that finish_typst can report typst's standard error when compilation
  // fails.
  auto child = system::Child::spawn("typst", {"compile", "--format", "svg", typ.string(), out.string()},
                                    system::ChildStreams{.capture = true}, &environment);
  if (!child) return std::unexpected(svg::FormulaError{svg::formula_error::TypstSpawn{system::os_error_text(child.error())}});
  return std::move(*child);
}

std::expected<void, svg::FormulaError> finish_typst(system::Child& child) {
  auto output = child.collect();
  if (!output) return svg_error(system::os_error_text(output.error()));
  // Any nonzero wait status is treated as a compile failure, which covers both a nonzero exit code
  // and death by a signal.
  if (output->wait_status != 0)
    return std::unexpected(svg::FormulaError{svg::formula_error::TypstCompile{core::lossy_utf8(output->err)}});
  return {};
}

// Only the existence of the SVG is tested, with lstat, so a symlink at the cache name also counts
// as cached.
bool typst_cached(std::string_view document) {
  const auto svg = formula_cache_dir() / (document_key(document) + ".svg");
  struct stat info;
  return lstat(svg.c_str(), &info) == 0;
}

Typeset typst_compile(std::string_view document) {
  const std::string key = document_key(document);
  const auto dir = formula_cache_dir();
  const auto svg = dir / (key + ".svg");
  // A planted folder could hand us someone else's SVG: check it before trusting anything in it.
  if (auto checked = check_private_folder(dir); !checked) return svg_error(std::move(checked.error()));
  struct stat info;
  // Any entry at the cache name counts as a hit; read_typeset then refuses it if it is a link and
  // rejects it unless it is UTF-8.
  if (lstat(svg.c_str(), &info) == 0) return read_typeset(svg);

  // The folder is created only after a miss, so a hit never creates anything.
  if (auto made = make_private_folder(dir); !made) return svg_error(std::move(made.error()));
  const auto typ = dir / (key + ".typ");
  if (auto written = system::write_file(typ, document); !written) return svg_error(std::move(written.error()));
  const auto environment = typst_child_environment(dir);
  if (!environment) return std::unexpected(environment.error());
  // typst writes its output directly under the cache name, which is then read back once the run
  // succeeds.
  auto child = start_typst(typ, svg, *environment);
  if (!child) return std::unexpected(std::move(child.error()));
  if (auto finished = finish_typst(*child); !finished) return std::unexpected(std::move(finished.error()));
  return read_typeset(svg);
}

}  // namespace morvanta::tex
