// The components an engine system updates, in the order they became active. A component switched
// off during a pass leaves a hole that is closed after the pass, and one switched on joins the next
// pass, so callbacks made from inside a pass may switch components freely.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace rm::engine {

template <class T>
class ActiveSet {
 public:
  void add(T& c) {
    if (slots_.contains(&c)) return;
    slots_.emplace(&c, items_.size());
    items_.push_back(&c);
  }
  void remove(T& c) {
    auto it = slots_.find(&c);
    if (it == slots_.end()) return;
    items_[it->second] = nullptr;
    slots_.erase(it);
    holes_ = true;  // closed at the next pass: unloading a scene removes thousands one by one
  }
  bool contains(const T& c) const { return slots_.contains(&c); }
  size_t size() const { return slots_.size(); }

  // Skips components whose object was destroyed this frame (they leave at its end). `f` must not
  // throw: systems run component code at the error boundary.
  template <class F>
  void each(F&& f) {
    if (passes_ == 0 && holes_) compact();
    ++passes_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* c = items_[i]; c && c->isActiveAndEnabled()) f(*c);
    --passes_;
  }

  // The same without asking each component whether it is active, for a set kept exactly by its
  // system: told of every change, and of the objects retired before they are destroyed. The first
  // read of each component's object is most of what a thousand idle animators cost a frame.
  template <class F>
  void eachListed(F&& f) {
    if (passes_ == 0 && holes_) compact();
    ++passes_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* c = items_[i]) f(*c);
    --passes_;
  }

 private:
  // Only what stands after the first hole moves: the level's own components, listed long before
  // the rounds and blasts that come and go, keep their places and their slots.
  void compact() {
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      T* c = items_[i];
      if (!c) continue;
      if (out != i) {
        slots_.find(c)->second = out;
        items_[out] = c;
      }
      ++out;
    }
    items_.resize(out);
    holes_ = false;
  }
  std::vector<T*> items_;
  std::unordered_map<const T*, size_t> slots_;
  int passes_ = 0;
  bool holes_ = false;
};

}  // namespace rm::engine
