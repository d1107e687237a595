// Scene references that the helicopter's per-step and per-frame work can go on without: a missing
// one is reported once, as one warning line naming the object, the behaviour and the field, and
// from then on the work that needs it is skipped in silence (an error every physics step would
// bury the log and help nobody).
#pragma once

#include <string>
#include <vector>

#include "platform/Game.h"

class OnceReport {
 public:
  // The referenced thing, or null after reporting (the first time) that `field` is missing.
  template <class T>
  T* operator()(const rm::Ref<T>& ref, const char* field, const rm::Component& owner) {
    if (T* p = ref.get()) return p;
    report(field, owner);
    return nullptr;
  }

 private:
  void report(const char* field, const rm::Component& owner) {
    for (const std::string& f : reported_)
      if (f == field) return;
    reported_.emplace_back(field);
    owner.log().warning(owner.gameObject().path() + ": " + owner.typeName() + ": \"" + field +
                        "\" is missing; the mission goes on without it");
  }
  std::vector<std::string> reported_;
};
