// Handles that know when they dangle, checked arrays, and the engine's error types.
// Game code reaches every destroyable thing through Ref<T>: it reads as absent once the object
// is destroyed (or its scene unloaded), and using an absent Ref throws MissingReference, which
// the engine catches at the callback boundary and logs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rm {

// ---- errors ------------------------------------------------------------------------
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class MissingReference : public EngineError {
 public:
  using EngineError::EngineError;
};
class IndexOutOfRange : public EngineError {
 public:
  using EngineError::EngineError;
};

// ---- handles -----------------------------------------------------------------------
class Object;

namespace engine {
// The engine's single way to the engine-only members of platform classes (engine/core/Access.h).
// Those members are private and this is their one friend, so behaviours cannot reach them.
class Access;
}  // namespace engine

// Index into the process-wide object table plus a generation that changes when the slot is
// reused. Index 0 is never used, so a zero handle means "none".
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
};

namespace objects {
Handle add(Object* object);
void remove(Handle handle);
Object* lookup(Handle handle);  // nullptr when the object is gone
void prefetch(Handle handle);   // asks for the handle's slot ahead of its lookup
int liveCount();
}  // namespace objects

// Base of every engine-owned object (scene objects, components, assets).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Unique for the process, never reused.
  int instanceId() const { return instanceId_; }

 private:
  Handle handle_;
  int instanceId_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(objects::lookup(handle_)); }
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) throw MissingReference("missing reference: the object is not set or was destroyed");
    return p;
  }
  Handle handle_;
};

// A vector whose [] is checked: a bad index throws IndexOutOfRange instead of reading garbage.
template <class T>
class Array : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  Array() = default;
  Array(std::vector<T> v) : std::vector<T>(std::move(v)) {}
  T& operator[](long long i) { return std::vector<T>::at(check(i)); }
  const T& operator[](long long i) const { return std::vector<T>::at(check(i)); }
  int length() const { return static_cast<int>(this->size()); }

 private:
  size_t check(long long i) const {
    if (i < 0 || static_cast<size_t>(i) >= this->size())
      throw IndexOutOfRange("index " + std::to_string(i) + " is out of range (length " +
                            std::to_string(this->size()) + ")");
    return static_cast<size_t>(i);
  }
};

}  // namespace rm
