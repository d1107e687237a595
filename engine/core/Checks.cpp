/*
 * Reports a failed check to one program-wide handler, if set, then throws, so control never
 * returns to the code that failed it.
 */
#include "platform/Checks.h"

#include <utility>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

namespace {
// Built on first use, so checks made during static initialisation find it ready.
AssertionHandler& handler() {
  static AssertionHandler h;
  return h;
}

void report(const Assertion& a) {
  // A copy: the handler may install another one while it runs.
  if (AssertionHandler h = handler()) h(a);
}
}  // namespace

// Returns the previous handler so it can be restored later; an empty one stops the reports, not
// the throw.
AssertionHandler setAssertionHandler(AssertionHandler h) { return std::exchange(handler(), std::move(h)); }

void assertionFailed(std::string message, const char* file, int line) {
  report({message, file, line});
  throw AssertionFailed(message);
}

namespace detail {
void missingComponent(const GameObject& object, std::string_view typeName, const char* file, int line) {
  std::string message = object.path() + " has no " + std::string(typeName);
  report({message, file, line});
  throw MissingReference(message);
}

void missingComponent(const GameObject& object, const std::type_info& type, const char* file, int line) {
  // For an unregistered type the message ends "has no component of the needed type".
  const ComponentType* t = ComponentRegistry::instance().findByTypeId(type);
  missingComponent(object, t ? std::string_view(t->name) : std::string_view("component of the needed type"),
                   file, line);
}
}  // namespace detail

}  // namespace rm
