#include "platform/Handles.h"

#include <vector>

namespace rm {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

// Slot 0 stays empty so that a zero handle never resolves. Everything runs on the main thread.
struct Table {
  std::vector<Slot> slots{Slot{}};
  uint32_t freeHead = 0;
  int live = 0;
};

Table& table() {
  static Table t;
  return t;
}

int nextInstanceId = 1;

}  // namespace

namespace objects {

Handle add(Object* object) {
  Table& t = table();
  uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  Slot& s = t.slots[index];
  s.object = object;
  ++t.live;
  return {index, s.generation};
}

void remove(Handle h) {
  Table& t = table();
  if (h.index == 0 || h.index >= t.slots.size()) return;
  Slot& s = t.slots[h.index];
  if (s.generation != h.generation || !s.object) return;
  s.object = nullptr;
  ++s.generation;  // every outstanding handle to this slot now reads as absent
  s.nextFree = t.freeHead;
  t.freeHead = h.index;
  --t.live;
}

Object* lookup(Handle h) {
  const Table& t = table();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

void prefetch(Handle h) {
  const Table& t = table();
  if (h.index < t.slots.size()) __builtin_prefetch(&t.slots[h.index]);
}

int liveCount() { return table().live; }

}  // namespace objects

Object::Object() : handle_(objects::add(this)), instanceId_(nextInstanceId++) {}

Object::~Object() { objects::remove(handle_); }

}  // namespace rm
