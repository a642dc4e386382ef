/*
 * Builds blocks of outlines scaled to one size and shares them, keyed by content name and by the
 * exact bits of the size, while holding each block only through a weak pointer. get looks for a
 * live block under the lock, builds a missing one outside it, then stores the block and from time
 * to time sweeps expired entries. forget drops every size of one name.
 */
#include "reconcile/sized_outlines.hpp"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "reconcile/outline_points.hpp"

namespace morvanta::reconcile {

std::shared_ptr<const SizedOutlines> SizedOutlineCache::get(std::string_view key, float size, std::size_t count,
                                                           const Outline& outline) {
  // Sizes compare bit for bit: two sizes that scale differently never share.
  const auto bits = std::bit_cast<std::uint32_t>(size);
  {
    const std::lock_guard lock(mutex_);
    if (const auto it = held_.find(key); it != held_.end()) {
      if (const auto found = it->second.find(bits); found != it->second.end()) {
        if (auto live = found->second.lock()) return live;
      }
    }
  }
  // Built without the lock, so lookups for other content are not held up; two threads that miss
  // together each build a block, and the later insert replaces the earlier weak entry while both
  // blocks stay whole for their holders.
  std::vector<core::Path> paths;
  paths.reserve(count);
  for (std::size_t i = 0; i < count; ++i) paths.push_back(scaled(outline(i), size));
  auto block = SizedOutlines::make(std::move(paths));
  const std::lock_guard lock(mutex_);
  auto it = held_.find(key);
  if (it == held_.end()) it = held_.emplace(std::string(key), Sizes{}).first;
  // entries_ counts stored weak pointers, live or expired, and grows only when this size is new
  // for the key.
  if (it->second.insert_or_assign(bits, block).second) ++entries_;
  // A sweep runs once the count doubles what the last sweep left, never below 128: with 100 live
  // entries left, the next sweep comes at 200, so sweeping costs little per insert.
  if (entries_ >= 2 * swept_at_) {
    entries_ = 0;
    for (auto entry = held_.begin(); entry != held_.end();) {
      std::erase_if(entry->second, [](const auto& sized) { return sized.second.expired(); });
      entries_ += entry->second.size();
      entry = entry->second.empty() ? held_.erase(entry) : std::next(entry);
    }
    swept_at_ = std::max<std::size_t>(64, entries_);
  }
  return block;
}

void SizedOutlineCache::forget(std::string_view key) {
  const std::lock_guard lock(mutex_);
  if (const auto it = held_.find(key); it != held_.end()) {
    entries_ -= it->second.size();
    held_.erase(it);
  }
}

}  // namespace morvanta::reconcile
