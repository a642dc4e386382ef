#include "render/mask_store.hpp"

#include <algorithm>
#include <mutex>

namespace morvanta::render {
namespace {

// Outlines seen once are remembered by glance only; past this many glances (content that
// keeps moving makes new ones every frame) those without a mask are forgotten.
constexpr std::size_t most_seen = 4096;

}  // namespace

bool MaskStore::seen_before(std::uint64_t glance) {
  {
    const std::shared_lock lock(mutex_);
    if (seen_.contains(glance)) return true;
  }
  const std::unique_lock lock(mutex_);
  if (seen_.size() >= most_seen) {
    seen_.clear();
    for (const auto& [key, kept] : masks_) seen_.insert(kept->glance);
  }
  return !seen_.insert(glance).second;
}

MaskStore::Handle MaskStore::find(std::uint64_t key, std::span<const float> signature) const {
  const std::shared_lock lock(mutex_);
  const auto it = masks_.find(key);
  if (it == masks_.end() || !std::ranges::equal(it->second->signature, signature)) return nullptr;
  return it->second;
}

MaskStore::Handle MaskStore::keep(std::uint64_t key, Kept kept) {
  const std::unique_lock lock(mutex_);
  if (const auto it = masks_.find(key); it != masks_.end())
    return it->second->signature == kept.signature ? it->second : nullptr;
  // Masks handed out live on with their holders: starting afresh frees the rest now and
  // those as their holders let go.
  if (bytes_ + kept.bytes > capacity_bytes) {
    masks_.clear();
    bytes_ = 0;
    generation_.fetch_add(1, std::memory_order_release);
  }
  bytes_ += kept.bytes;
  auto handle = std::make_shared<const Kept>(std::move(kept));
  masks_.emplace(key, handle);
  return handle;
}

}  // namespace morvanta::render
