// Whether a component is of a kind an engine system looks after, as a dynamic cast would say.
#pragma once

#include <typeinfo>
#include <unordered_map>

#include "platform/Objects.h"

namespace rm::engine {

// The component as a T, or null. Every system is told of every component that comes, goes or is
// switched, and a failing dynamic cast compares type names along the whole class chain: the answer
// for each concrete class is worked out once and kept. The engine runs its scenes on one thread.
template <class T>
T* kindOf(Component& c) {
  static std::unordered_map<const std::type_info*, bool> known;
  const std::type_info* type = &typeid(c);
  auto it = known.find(type);
  if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(&c) != nullptr).first;
  return it->second ? static_cast<T*>(&c) : nullptr;
}

}  // namespace rm::engine
