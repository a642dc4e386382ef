#include "glyph/outline_cache.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/value.hpp"
#include "glyph/runs.hpp"

namespace morvanta::glyph {
namespace {

// A text, the exact bits of its size and its face; lookups use the view form so that a hit
// never copies the text.
struct KeyView {
  std::string_view text;
  std::uint32_t size_bits;
  core::Face face;
};
struct Key {
  std::string text;
  std::uint32_t size_bits;
  core::Face face;
  operator KeyView() const { return {text, size_bits, face}; }
};

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(KeyView k) const {
    const std::size_t bits = (std::size_t{k.size_bits} << 8) | static_cast<std::size_t>(k.face);
    return std::hash<std::string_view>{}(k.text) ^ (bits * 0x9E3779B97F4A7C15u);
  }
};
struct KeyEqual {
  using is_transparent = void;
  bool operator()(KeyView a, KeyView b) const {
    return a.size_bits == b.size_bits && a.face == b.face && a.text == b.text;
  }
};

// Sixteen independently locked shards: worker threads drawing labels rarely meet on one
// lock, and each lock is held only for one lookup or insert, never while shaping.
constexpr std::size_t shard_count = 16;
constexpr std::size_t shard_budget = outline_cache_budget / shard_count;

// Roughly what an entry holds on the heap: its key, its runs and their segments.
std::size_t footprint(std::string_view text, const TextOutlines& outlines) {
  std::size_t bytes = sizeof(Key) + text.size() + sizeof(TextOutlines) + 64;  // 64: node and control block
  for (const RunOutlines& run : outlines.runs) {
    bytes += sizeof(RunOutlines);
    for (const core::Path& glyph : run.glyphs)
      bytes += sizeof(core::Path) + glyph.segments.size() * sizeof(core::Segment);
  }
  return bytes;
}

class Shard {
 public:
  std::shared_ptr<const TextOutlines> find(KeyView key) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }

  // The entry now cached under key: `made`, or what another thread stored first.
  std::shared_ptr<const TextOutlines> insert(KeyView key, std::shared_ptr<const TextOutlines> made) {
    const std::size_t bytes = footprint(key.text, *made);
    if (bytes > shard_budget) return made;
    const std::lock_guard lock(mutex_);
    if (const auto it = entries_.find(key); it != entries_.end()) return it->second;
    // Forgetting the whole shard keeps the bound without per-entry bookkeeping; outlines
    // still in use elsewhere live on through their shared owners.
    if (bytes_ + bytes > shard_budget) {
      entries_.clear();
      bytes_ = 0;
    }
    entries_.emplace(Key{std::string(key.text), key.size_bits, key.face}, made);
    bytes_ += bytes;
    return made;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<Key, std::shared_ptr<const TextOutlines>, KeyHash, KeyEqual> entries_;
  std::size_t bytes_ = 0;
};

std::array<Shard, shard_count>& shards() {
  static std::array<Shard, shard_count> all;
  return all;
}

}  // namespace

TextOutlines shape_outlines(std::string_view text, float size, core::Face face) {
  TextOutlines outlines;
  // The colour only lands in the glyph nodes' fill, which is not kept.
  const auto runs = shaped_runs(text, core::Color{1, 1, 1, 1}, size, face);
  if (!runs) return outlines;
  outlines.runs.reserve(runs->size());
  for (const ShapedRun& run : *runs) {
    RunOutlines& kept = outlines.runs.emplace_back();
    kept.width = run.width;
    kept.glyphs.reserve(run.glyphs.size());
    for (const core::PathNode& node : run.glyphs) kept.glyphs.push_back(node.path.at(0.0f));
  }
  outlines.width = total_width(*runs);
  return outlines;
}

std::shared_ptr<const TextOutlines> text_outlines(std::string_view text, float size, core::Face face) {
  const KeyView key{text, std::bit_cast<std::uint32_t>(size), face};
  Shard& shard = shards()[(KeyHash{}(key)*0x9E3779B97F4A7C15u) >> 60];
  if (auto found = shard.find(key)) return found;
  return shard.insert(key, std::make_shared<const TextOutlines>(shape_outlines(text, size, face)));
}

}  // namespace morvanta::glyph
