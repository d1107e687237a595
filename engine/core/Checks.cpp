#include "platform/Checks.h"

#include <utility>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

namespace {
AssertionHandler& handler() {
  static AssertionHandler h;
  return h;
}

void report(const Assertion& a) {
  // A copy: the handler may install another one while it runs.
  if (AssertionHandler h = handler()) h(a);
}
}  // namespace

AssertionHandler setAssertionHandler(AssertionHandler h) { return std::exchange(handler(), std::move(h)); }

void assertionFailed(std::string message, std::source_location where) {
  report({message, where});
  throw AssertionFailed(message);
}

namespace detail {
void missingComponent(const GameObject& object, std::string_view typeName, std::source_location where) {
  std::string message = object.path() + " has no " + std::string(typeName);
  report({message, where});
  throw MissingReference(message);
}

void missingComponent(const GameObject& object, const std::type_info& type, std::source_location where) {
  const ComponentType* t = ComponentRegistry::instance().findByTypeId(type);
  missingComponent(object, t ? std::string_view(t->name) : std::string_view("component of the needed type"),
                   where);
}
}  // namespace detail

}  // namespace rm
