#pragma once
// Outlines scaled to the size a transition draws them at, one copy per content and size.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/animated.hpp"
#include "core/path.hpp"

namespace morvanta::reconcile {

// Constant outlines; each handle keeps the whole block.
using SizedOutlines = core::ConstantBlock<core::Path>;

// Every transition that draws the same content at the same size while another still holds
// it gets the same block, so a long video keeps one copy per content and size instead of one
// per event. Entries are held weakly: a size that a camera passes through once is not kept
// for the rest of the process. Safe to use from several threads.
class SizedOutlineCache {
 public:
  // The outline at an index of the content.
  using Outline = std::function<const core::Path&(std::size_t)>;

  // The `count` outlines of the content named `key`, each times `size`; `outline` is read only
  // when no live block of that content and size exists.
  std::shared_ptr<const SizedOutlines> get(std::string_view key, float size, std::size_t count,
                                           const Outline& outline);

  // Forgets every size of `key`, whose content changed; holders keep their blocks.
  void forget(std::string_view key);

 private:
  using Sizes = std::unordered_map<std::uint32_t, std::weak_ptr<const SizedOutlines>>;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  std::mutex mutex_;
  std::unordered_map<std::string, Sizes, Hash, std::equal_to<>> held_;
  std::size_t entries_ = 0;
  std::size_t swept_at_ = 64;
};

}  // namespace morvanta::reconcile
