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

  // As each(), first calling `ahead(c, stage)` for the components kAheadStages * kAheadStride places
  // on (stage 0) down to kAheadStride places on (the last stage): each stage may read what the ones before
  // asked the memory for, and asks for what the next reads, so a pass's chains of trips to memory (a
  // component, its object, its transform) overlap. `ahead` must not throw.
  static constexpr size_t kAheadStride = 4, kAheadStages = 4;
  template <class F, class A>
  void eachAhead(F&& f, A&& ahead) {
    visitAhead<true>(f, ahead);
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

  // eachListed() asking ahead as eachAhead() does.
  template <class F, class A>
  void eachListedAhead(F&& f, A&& ahead) {
    visitAhead<false>(f, ahead);
  }

 private:
  template <bool kCheckActive, class F, class A>
  void visitAhead(F& f, A& ahead) {
    if (passes_ == 0 && holes_) compact();
    ++passes_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
      for (size_t stage = 0; stage < kAheadStages; ++stage)
        if (const size_t j = i + (kAheadStages - stage) * kAheadStride; j < n)
          if (T* c = items_[j]) ahead(*c, stage);
      if (T* c = items_[i]; c && (!kCheckActive || c->isActiveAndEnabled())) f(*c);
    }
    --passes_;
  }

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
