// Handle slots of the physics worlds: a handle is a slot index plus the slot's generation, and a
// freed slot is reused under the next generation, so old handles to it no longer match.
#pragma once

#include <cstdint>
#include <vector>

namespace rm::physics::detail {

// Takes a free slot (or a new one) and moves it to its next generation; never 0, which handles
// read as "none". `Slot` has a `std::uint32_t generation`.
template <class Slot>
std::uint32_t takeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeSlots) {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& slot = slots[index];
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  return index;
}

}  // namespace rm::physics::detail
