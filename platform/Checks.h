// Programmer's mistakes: a component the code needs is not on the object, a service the run does
// not have, a call in a state that forbids it. They fail an assertion. The installed handler sees
// it first (tests install one to catch or count them); then the assertion throws, which ends the
// callback or sequence step at the engine's error boundary, logged in one line, and the game goes on.
// Bad data (a scene file, a save, a script) is not asserted: whoever reads it reports what and where.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/Handles.h"

namespace rm {

class GameObject;

// What the default handler lets through when a check fails (missing components throw MissingReference).
class AssertionFailed : public EngineError {
 public:
  using EngineError::EngineError;
};

// The caller's place: __builtin_FILE and __builtin_LINE as default arguments are filled in at the
// call by GCC and clang alike (clang 14's library has no std::source_location).
struct Assertion {
  std::string message;
  const char* file = "";
  int line = 0;
};
using AssertionHandler = std::function<void(const Assertion&)>;

// Installs `handler` for every later failed assertion and returns the one it replaces; an empty
// handler restores the default, which does nothing (the throw after it is what ends the callback).
AssertionHandler setAssertionHandler(AssertionHandler handler);

// Calls the handler, then throws AssertionFailed(message).
[[noreturn]] void assertionFailed(std::string message, const char* file = __builtin_FILE(),
                                  int line = __builtin_LINE());

// The check for a programmer's mistake: `ensure(vehicle != nullptr, "no player vehicle is registered")`.
inline void ensure(bool ok, const char* message, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
  if (!ok) assertionFailed(message, file, line);
}

namespace detail {
// "Level0/Car has no Rigidbody", through the handler, then thrown as MissingReference.
[[noreturn]] void missingComponent(const GameObject& object, const std::type_info& type, const char* file,
                                   int line);
[[noreturn]] void missingComponent(const GameObject& object, std::string_view typeName, const char* file,
                                   int line);
}  // namespace detail

}  // namespace rm
