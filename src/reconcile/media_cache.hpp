#pragma once
// The process-wide caches of loaded media: one map per kind of content, keyed by the item's
// text byte for byte, holding successes only. Only the package's request to read a changed
// file again removes an entry.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/value.hpp"

namespace morvanta::reconcile {

template <class T>
class MediaCache {
 public:
  using Value = std::shared_ptr<const T>;

  // The cached value of `key`, or what `load(key)` gives. The lock is held only for the
  // lookup and the insert, never while loading; two callers that miss at once both load,
  // the later insert wins, and each returns its own (equal) value. Failures are not kept.
  template <class Load>
  core::Result<Value> get(std::string_view key, const Load& load) {
    if (Value found = find(key)) return found;
    core::Result<T> loaded = load(key);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    auto value = std::make_shared<const T>(std::move(*loaded));
    const std::lock_guard lock(mutex_);
    entries_.insert_or_assign(std::string(key), value);
    return value;
  }

  // Drops the entry, so that the next use loads the content again. Holders of the old value
  // keep it.
  void forget(std::string_view key) {
    const std::lock_guard lock(mutex_);
    if (const auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  // Looked up through a view: a hit never copies the key.
  Value find(std::string_view key) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> entries_;
};

}  // namespace morvanta::reconcile
