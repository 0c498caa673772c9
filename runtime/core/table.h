// Numbered tables: objects, images, sprites, sounds and lights live under the
// numbers the game chooses. Lookups are O(1); iteration runs in ascending number.
#pragma once

#include <optional>
#include <vector>

namespace rt {

template <class T>
class NumberTable {
 public:
  // Numbers from 0 to kLimit - 1 are usable; anything else is "out of range".
  static constexpr int kLimit = 1 << 20;

  static bool inRange(int n) { return n >= 0 && n < kLimit; }

  T* find(int n) {
    if (n < 0 || n >= static_cast<int>(slots_.size()) || !slots_[n]) return nullptr;
    return &*slots_[n];
  }
  const T* find(int n) const {
    if (n < 0 || n >= static_cast<int>(slots_.size()) || !slots_[n]) return nullptr;
    return &*slots_[n];
  }
  bool contains(int n) const { return find(n) != nullptr; }

  // A new default entry, or nullptr when the number is in use or out of range.
  T* create(int n) {
    if (!inRange(n)) return nullptr;
    if (n >= static_cast<int>(slots_.size())) slots_.resize(n + 1);
    if (slots_[n]) return nullptr;
    slots_[n].emplace();
    ++count_;
    return &*slots_[n];
  }

  // Creates or replaces. nullptr only when out of range.
  T* put(int n, T value) {
    if (!inRange(n)) return nullptr;
    if (n >= static_cast<int>(slots_.size())) slots_.resize(n + 1);
    if (!slots_[n]) ++count_;
    slots_[n] = std::move(value);
    return &*slots_[n];
  }

  bool erase(int n) {
    if (!find(n)) return false;
    slots_[n].reset();
    --count_;
    return true;
  }

  int count() const { return count_; }

  template <class F>
  void forEach(F&& f) {
    for (int n = 0; n < static_cast<int>(slots_.size()); ++n)
      if (slots_[n]) f(n, *slots_[n]);
  }
  template <class F>
  void forEach(F&& f) const {
    for (int n = 0; n < static_cast<int>(slots_.size()); ++n)
      if (slots_[n]) f(n, *slots_[n]);
  }

  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  std::vector<std::optional<T>> slots_;
  int count_ = 0;
};

}  // namespace rt
