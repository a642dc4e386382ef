// Many formulas typeset by a few `typst` runs, each formula a page of one document. Starting
// typst costs about as much as setting forty formulas, so a formula typeset alone spends
// nearly all its time starting; the pages of one run share that cost, and the runs of a few
// shares at once keep the cores busy.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "system/file.hpp"
#include "system/os_error.hpp"
#include "tex/cache_files.hpp"
#include "tex/document.hpp"
#include "tex/typst.hpp"
#include "tex/typst_run.hpp"

namespace morvanta::tex {
namespace {

// A share smaller than this gains less from a run of its own than that run's start costs.
constexpr std::size_t smallest_share = 16;

using Share = std::vector<std::size_t>;  // indices of documents, in order

// `items` cut into `count` runs of neighbours, as even as can be.
std::vector<Share> cut(const Share& items, std::size_t count) {
  std::vector<Share> shares;
  std::size_t from = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t to = items.size() * (i + 1) / count;
    if (to > from) shares.emplace_back(items.begin() + from, items.begin() + to);
    from = to;
  }
  return shares;
}

// The SVG files typst wrote into `folder`, in page order (it pads the numbers to the width of
// the last); empty unless they are exactly the pages 1 to `pages`.
std::vector<std::filesystem::path> page_files(const std::filesystem::path& folder, std::size_t pages) {
  std::map<std::size_t, std::filesystem::path> found;
  std::error_code error;
  // Stepped with an error code: the plain iterator throws when a step fails.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const auto& path = it->path();
    if (path.extension() != ".svg") continue;
    const std::string stem = path.stem().string();
    std::size_t page = 0;
    const auto [stop, failed] = std::from_chars(stem.data(), stem.data() + stem.size(), page);
    if (failed != std::errc{} || stop != stem.data() + stem.size()) return {};
    found.emplace(page, path);
  }
  if (error || found.size() != pages || found.begin()->first != 1 || found.rbegin()->first != pages) return {};
  std::vector<std::filesystem::path> files;
  for (auto& [page, path] : found) files.push_back(std::move(path));
  return files;
}

// The runs for the documents missing from the cache, whose .typ files are written.
class PagedRuns {
 public:
  PagedRuns(std::span<const std::string> markups, std::span<const std::string> keys, std::filesystem::path dir,
            std::vector<std::string> environment, std::vector<std::optional<Typeset>>& results)
      : markups_(markups), keys_(keys), dir_(std::move(dir)), environment_(std::move(environment)), results_(results) {}

  // Starts every share at once, waits for them all, and goes again with the halves of those
  // that failed, until every document has its result.
  void run(std::vector<Share> shares) {
    while (!shares.empty()) {
      std::vector<Started> started;
      for (Share& share : shares) started.push_back(start(std::move(share)));
      shares.clear();
      for (Started& run : started) {
        if (finish(run)) continue;
        const std::size_t half = run.share.size() / 2;
        shares.emplace_back(run.share.begin(), run.share.begin() + half);
        shares.emplace_back(run.share.begin() + half, run.share.end());
      }
    }
  }

 private:
  struct Started {
    Share share;
    std::filesystem::path scratch;  // the pages' own folder; empty for one document
    std::expected<system::Child, svg::FormulaError> child;
  };

  std::filesystem::path cached(std::size_t i) const { return dir_ / (keys_[i] + ".svg"); }

  // One document runs as typst_compile runs it, straight into the cache; more run as pages in
  // a folder of their own, so that no half-written page is ever found under a cache name.
  Started start(Share share) {
    if (share.size() == 1) {
      const std::size_t i = share.front();
      return {std::move(share), {}, start_typst(dir_ / (keys_[i] + ".typ"), cached(i), environment_)};
    }
    std::string pattern = (dir_ / "pages-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {std::move(share), {}, svg_error(system::os_error_text(errno))};
    const std::filesystem::path scratch = pattern;
    std::vector<std::string> markups;
    for (const std::size_t i : share) markups.push_back(markups_[i]);
    const auto typ = scratch / "pages.typ";
    if (auto written = system::write_file(typ, typst_pages(markups)); !written)
      return {std::move(share), scratch, svg_error(std::move(written.error()))};
    auto child = start_typst(typ, scratch / "{n}.svg", environment_);
    return {std::move(share), scratch, std::move(child)};
  }

  // Whether the run gave every document of its share a result; one document always has one.
  bool finish(Started& run) {
    std::expected<void, svg::FormulaError> done;
    if (run.child) {
      done = finish_typst(*run.child);
    } else {
      done = std::unexpected(std::move(run.child.error()));
    }
    // A typst that cannot start fails each document as it would fail it alone.
    const bool unstartable = !done && std::holds_alternative<svg::formula_error::TypstSpawn>(done.error());
    bool placed = run.share.size() == 1 || unstartable;
    if (placed) {
      for (const std::size_t i : run.share)
        results_[i] = done ? read_typeset(cached(i)) : Typeset(std::unexpected(done.error()));
    } else if (done) {
      const auto pages = page_files(run.scratch, run.share.size());
      placed = !pages.empty();
      for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::size_t i = run.share[p];
        // A rename replaces at once: a reader sees no file or the whole page.
        if (std::rename(pages[p].c_str(), cached(i).c_str()) != 0) {
          results_[i] = svg_error(system::os_error_text(errno));
        } else {
          results_[i] = read_typeset(cached(i));
        }
      }
    }
    if (!run.scratch.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(run.scratch, ignored);
    }
    return placed;
  }

  std::span<const std::string> markups_;
  std::span<const std::string> keys_;
  std::filesystem::path dir_;
  std::vector<std::string> environment_;
  std::vector<std::optional<Typeset>>& results_;
};

// As many shares as cores, but none below the smallest worth a run.
std::size_t share_count(std::size_t documents) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(documents / smallest_share, 1, cores);
}

}  // namespace

std::vector<Typeset> typst_compile_all(std::span<const std::string> markups) {
  std::vector<std::string> documents;
  std::vector<std::string> keys;
  for (const std::string& markup : markups) {
    documents.push_back(typst_document(markup));
    keys.push_back(document_key(documents.back()));
  }
  const auto dir = formula_cache_dir();
  std::vector<std::optional<Typeset>> results(markups.size());
  std::unordered_map<std::string_view, std::size_t> first;  // key -> the first document with it
  Share missing;
  // An untrusted folder leaves every document to typst_compile, which refuses it.
  const bool trusted = check_private_folder(dir).has_value();
  for (std::size_t i = 0; i < markups.size(); ++i) {
    if (!first.try_emplace(keys[i], i).second) continue;
    struct stat info;
    const auto svg = dir / (keys[i] + ".svg");
    if (trusted && lstat(svg.c_str(), &info) == 0) {
      results[i] = read_typeset(svg);
    } else {
      missing.push_back(i);
    }
  }
  if (missing.size() > 1 && make_private_folder(dir)) {
    if (auto environment = typst_child_environment(dir)) {
      Share written;
      for (const std::size_t i : missing) {
        if (auto typ = system::write_file(dir / (keys[i] + ".typ"), documents[i]); !typ) {
          results[i] = svg_error(std::move(typ.error()));
        } else {
          written.push_back(i);
        }
      }
      PagedRuns(markups, keys, dir, std::move(*environment), results).run(cut(written, share_count(written.size())));
    }
  }
  // What is left failed before any run; typst_compile fails it the same way, with its message.
  for (const std::size_t i : missing) {
    if (!results[i]) results[i] = typst_compile(documents[i]);
  }
  std::vector<Typeset> out;
  out.reserve(markups.size());
  for (std::size_t i = 0; i < markups.size(); ++i) out.push_back(*results[first.at(keys[i])]);
  return out;
}

}  // namespace morvanta::tex
