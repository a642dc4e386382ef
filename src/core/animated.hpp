#pragma once
// Animated<T>: a shared, immutable, thread-safe handle to a pure function of t.
#include <memory>
#include <type_traits>
#include <utility>

#include "core/value.hpp"

namespace morvanta::core {

template <class T>
class Animated {
 public:
  // Constant form: every evaluation returns a fresh copy of the value.
  Animated(T value = T{}) : source_(std::make_shared<const Constant>(std::move(value))) {}

  // Function form: f must be pure and callable from several threads at once.
  template <class F>
    requires std::is_invocable_r_v<T, const F&, float>
  static Animated from_fn(F f) {
    return Animated(std::make_shared<const Function<F>>(std::move(f)));
  }

  T at(float t) const { return source_->at(t); }
  // True for the constant form: the same value at every t.
  bool still() const { return source_->still(); }

 private:
  struct Source {
    virtual ~Source() = default;
    virtual T at(float t) const = 0;
    virtual bool still() const { return false; }
  };
  struct Constant final : Source {
    explicit Constant(T v) : value(std::move(v)) {}
    T at(float) const override { return value; }
    bool still() const override { return true; }
    T value;
  };
  template <class F>
  struct Function final : Source {
    explicit Function(F fn) : f(std::move(fn)) {}
    T at(float t) const override { return f(t); }
    F f;
  };

  explicit Animated(std::shared_ptr<const Source> source) : source_(std::move(source)) {}

  std::shared_ptr<const Source> source_;
};

// Value at t is lerp(from(t), to(t), t): the same t reads both ends and interpolates.
// T is named explicitly (tween<float>(0, 10)); each end may be a constant or animated.
template <class T>
Animated<T> tween(std::type_identity_t<Animated<T>> from, std::type_identity_t<Animated<T>> to) {
  return Animated<T>::from_fn(
      [from = std::move(from), to = std::move(to)](float t) { return lerp(from.at(t), to.at(t), t); });
}

}  // namespace morvanta::core
