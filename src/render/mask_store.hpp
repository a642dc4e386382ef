#pragma once
// Coverage masks shared by the canvases of one render: the workers drawing frames side by
// side meet the same outlines, and a mask one of them rasterized serves the others.
#include <cairo.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/image_cache.hpp"

namespace morvanta::render {

// Safe to use from several threads at once. Finding takes a shared lock; keeping and the
// first sighting of an outline an exclusive one, for a moment; rasterizing none.
// Memory: the store keeps at most capacity_bytes of masks. Each canvas holds at most as
// much again of masks the store has dropped since, until its next frame; mostly the store's
// own, so a render's masks take about capacity_bytes at worst.
class MaskStore {
 public:
  // Past this many bytes of masks the store starts afresh.
  static constexpr std::size_t capacity_bytes = std::size_t{8} << 20;

  // A kept mask, immutable once kept and alive while anyone holds it.
  struct Kept {
    std::vector<float> signature;
    std::uint64_t glance;
    SurfacePtr surface;
    std::size_t bytes;
  };
  using Handle = std::shared_ptr<const Kept>;

  // True when an outline with this glance was seen before; remembers it either way.
  bool seen_before(std::uint64_t glance);
  // The mask kept under key for exactly this signature, if any.
  Handle find(std::uint64_t key, std::span<const float> signature) const;
  // Keeps the mask unless another thread kept one under key first; the mask now kept
  // (null when that one belongs to another outline).
  Handle keep(std::uint64_t key, Kept kept);
  // Counts restarts: holders drop masks of earlier generations.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::uint64_t, Handle> masks_;
  std::unordered_set<std::uint64_t> seen_;
  std::size_t bytes_ = 0;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace morvanta::render
