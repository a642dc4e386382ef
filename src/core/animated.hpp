#pragma once
// Animated<T>: a shared, immutable, thread-safe handle to a pure function of t.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/value.hpp"

namespace morvanta::core {

template <class T>
class ConstantBlock;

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
  // The value at t held by reference: a constant's own value (not a copy), or a new one.
  std::shared_ptr<const T> shared_at(float t) const {
    if (const T* kept = source_->kept()) return std::shared_ptr<const T>(source_, kept);
    return std::make_shared<const T>(source_->at(t));
  }
  // True for the constant form: the same value at every t.
  bool still() const { return source_->kept() != nullptr; }

 private:
  struct Source {
    virtual ~Source() = default;
    virtual T at(float t) const = 0;
    virtual const T* kept() const { return nullptr; }
  };
  struct Constant final : Source {
    explicit Constant(T v) : value(std::move(v)) {}
    T at(float) const override { return value; }
    const T* kept() const override { return &value; }
    T value;
  };
  template <class F>
  struct Function final : Source {
    explicit Function(F fn) : f(std::move(fn)) {}
    T at(float t) const override { return f(t); }
    F f;
  };

  friend class ConstantBlock<T>;

  explicit Animated(std::shared_ptr<const Source> source) : source_(std::move(source)) {}

  std::shared_ptr<const Source> source_;
};

// Constants made together and owned together: a handle to any one of them keeps the whole
// block, so one weak pointer tells whether anything still holds any of its values.
template <class T>
class ConstantBlock final : public std::enable_shared_from_this<ConstantBlock<T>> {
  struct Private {};  // made only by make(), so that shared_from_this() always has an owner

 public:
  static std::shared_ptr<const ConstantBlock> make(std::vector<T> values) {
    auto block = std::make_shared<ConstantBlock>(Private{});
    block->values_.reserve(values.size());
    for (T& value : values) block->values_.emplace_back(std::move(value));
    return block;
  }

  explicit ConstantBlock(Private) {}

  std::size_t size() const { return values_.size(); }

  // The constant at `i`, sharing the block's ownership.
  Animated<T> operator[](std::size_t i) const {
    using Source = typename Animated<T>::Source;
    return Animated<T>(std::shared_ptr<const Source>(this->shared_from_this(), &values_[i]));
  }

 private:
  std::vector<typename Animated<T>::Constant> values_;
};

// The process's one constant of `value`: a default that every node starts with is made once,
// not once per node.
template <auto value>
const Animated<std::remove_cvref_t<decltype(value)>>& shared_constant() {
  static const Animated<std::remove_cvref_t<decltype(value)>> constant{value};
  return constant;
}

// Value at t is lerp(from(t), to(t), t): the same t reads both ends and interpolates.
// T is named explicitly (tween<float>(0, 10)); each end may be a constant or animated.
template <class T>
Animated<T> tween(std::type_identity_t<Animated<T>> from, std::type_identity_t<Animated<T>> to) {
  return Animated<T>::from_fn(
      [from = std::move(from), to = std::move(to)](float t) { return lerp(from.at(t), to.at(t), t); });
}

}  // namespace morvanta::core
