/*
 * Holds the table of component types and runs the calls that events are bound to. Types are found
 * by name or by C++ type, and describe the fields and operations that data can refer to. Reading a
 * bound call checks its names against this table and stores the operation's description, so
 * invoking it later needs no lookup. Calls on live targets run through the services' guarded
 * wrapper.
 */
#include "platform/Registry.h"

#include <cstdio>

#include "platform/Services.h"

namespace rm {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::String:
      return "a string";
  }
  // Reached only if kind holds a value outside the enum.
  return "?";
}

// A linear search; the returned pointer goes into the fields container and is valid only while
// that container is not changed.
const FieldDesc* ComponentType::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationDesc* ComponentType::operation(std::string_view n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry registry;
  return registry;
}

// Adding a known name returns the existing entry, so a type can be registered in several steps.
// Entries are held by unique_ptr, which keeps their addresses stable for the pointers in byName_
// and for those handed out.
ComponentType& ComponentRegistry::add(std::string name) {
  auto& slot = types_[name];
  if (!slot) {
    slot = std::make_unique<ComponentType>();
    slot->name = std::move(name);
    byName_[slot->name] = slot.get();
  }
  return *slot;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::findByTypeId(const std::type_info& id) const {
  // The map is keyed by the address of the type_info, which makes the usual case a plain lookup.
  auto it = byTypeId_.find(&id);
  if (it != byTypeId_.end()) return it->second;
  // type_info objects may differ across shared objects; fall back to comparing them.
  for (auto& [k, v] : byTypeId_)
    if (*k == id) return v;
  return nullptr;
}

void ComponentRegistry::setTypeId(const ComponentType& type, const std::type_info& id) {
  // Keeping the address is fine because type_info objects last for the whole program. A second
  // call for the same object replaces the earlier type.
  byTypeId_[&id] = &type;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
  std::vector<const ComponentType*> out;
  for (auto& [k, v] : types_) out.push_back(v.get());
  return out;
}

// ---- events ----

namespace {
// Runs one bound call in one of three forms: SetEnabled on a component, SetActive on an object, or
// a registered operation. A target that no longer exists makes the call do nothing.
void invokeCall(const BoundCall& call, const OpArg* eventArg) {
  if (call.objectOperation == "SetEnabled") {
    Component* c = call.target.get();
    if (!c) return;
    c->services().guarded(c, "event SetEnabled", [&] { c->setEnabled(call.arg.b); });
    return;
  }
  if (!call.objectOperation.empty()) {
    GameObject* go = call.targetObject.get();
    if (!go) return;  // the bound object is gone: nothing to call
    // The reader stores only SetEnabled or SetActive in objectOperation, so what is left here is
    // SetActive.
    go->services().guarded(nullptr, "event SetActive", [&] { go->setActive(call.arg.b); });
    return;
  }
  Component* target = call.target.get();
  if (!target || !call.operation) return;
  // Works on a copy, so the value of one event does not overwrite the argument stored in the call.
  OpArg arg = call.arg;
  if (call.useEventArg && eventArg) {
    // The event's value is offered in each form and the operation's own kind is declared: a slider
    // at 2.7 gives 2.7 as a float, 2 as an int and true as a bool.
    arg.kind = call.operation->arg;
    arg.f = eventArg->f;
    arg.i = static_cast<int>(eventArg->f);
    arg.b = eventArg->f != 0.0f;
    arg.s = eventArg->s;
  }
  std::string label = "event " + call.operation->name;
  target->services().guarded(target, label.c_str(), [&] { call.operation->call(*target, arg); });
}
}  // namespace

void BoundCall::invoke() const { invokeCall(*this, nullptr); }

// Calls bound in data run before listeners added in code, each group in its stored order. No value
// is passed, so a call that expects the event's value gets its stored argument.
void Event::invoke() const {
  for (auto& c : calls) invokeCall(c, nullptr);
  for (auto& l : listeners) l();
}

void Event::invoke(float value) const {
  OpArg a;
  a.kind = ArgKind::Float;
  a.f = value;
  for (auto& c : calls) invokeCall(c, &a);
  // Listeners take no parameters, so the value reaches only the bound calls.
  for (auto& l : listeners) l();
}

void Event::invoke(const std::string& value) const {
  OpArg a;
  a.kind = ArgKind::String;
  a.s = value;
  for (auto& c : calls) invokeCall(c, &a);
  for (auto& l : listeners) l();
}

// ---- codecs ----

namespace detail {
// Writes just the elements present and leaves the rest of out alone, so the caller's defaults
// stand for missing ones. out must have room for maxCount floats.
void readFloats(FieldReader& r, float* out, size_t minCount, size_t maxCount, const char* what) {
  if (!r.isArray()) r.fail(std::string("expected ") + what);
  size_t n = r.arraySize();
  if (n < minCount || n > maxCount) r.fail(std::string("expected ") + what);
  for (size_t i = 0; i < n; ++i) r.element(i, [&](FieldReader& e) { out[i] = e.asFloat(); });
}
}  // namespace detail

void FieldCodec<Color>::read(FieldReader& r, Color& v) {
  if (r.isString()) {
    std::string s = r.asString();
    unsigned rr = 0, gg = 0, bb = 0, aa = 255;
    // The length is checked as well because %02x also accepts a single digit. For example #ff8000
    // reads as 255, 128, 0 with alpha left at 255, giving about 1, 0.5, 0, 1.
    bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &rr, &gg, &bb) == 3) ||
              (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &rr, &gg, &bb, &aa) == 4);
    if (!ok) r.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
    v = {rr / 255.0f, gg / 255.0f, bb / 255.0f, aa / 255.0f};
    return;
  }
  // Alpha starts at 1, so an array of three numbers gives an opaque colour.
  float c[4] = {0, 0, 0, 1};
  detail::readFloats(r, c, 3, 4, "a colour [r, g, b] or [r, g, b, a] in 0..1");
  v = {c[0], c[1], c[2], c[3]};
}

// {"target": "Canvas/Manager", "component": "GameManger", "op": "Pause", "arg": 3}
// {"target": "Canvas/Panel", "op": "SetActive", "arg": false}
// {"target": "Player", "component": "LevelTimer", "op": "SetEnabled", "arg": true}
void FieldCodec<BoundCall>::read(FieldReader& r, BoundCall& v) {
  if (!r.isObject()) r.fail("expected a bound call {\"target\", \"component\", \"op\", \"arg\"}");
  // Unknown keys are rejected first, so a misspelt one is reported instead of being silently
  // ignored.
  for (const std::string& n : r.memberNames())
    if (n != "target" && n != "component" && n != "op" && n != "arg") r.fail("unknown key \"" + n + "\"");
  std::string op, component;
  bool hasArg = false;
  if (!r.member("op", [&](FieldReader& m) { op = m.asString(); })) r.fail("a bound call needs \"op\"");
  r.member("component", [&](FieldReader& m) { component = m.asString(); });
  bool hasTarget = false;
  // Reads arg as the kind the operation expects and records in hasArg whether the key was there.
  // For an operation without an argument, giving one is an error.
  auto readArg = [&](ArgKind kind) {
    hasArg = r.member("arg", [&](FieldReader& m) {
      v.arg.kind = kind;
      switch (kind) {
        case ArgKind::Int:
          v.arg.i = m.asInt();
          break;
        case ArgKind::Float:
          v.arg.f = m.asFloat();
          break;
        case ArgKind::Bool:
          v.arg.b = m.asBool();
          break;
        case ArgKind::String:
          v.arg.s = m.asString();
          break;
        case ArgKind::None:
          m.fail("operation \"" + op + "\" takes no argument");
      }
    });
  };
  if (component.empty()) {
    if (op != "SetActive")
      r.fail("operation \"" + op + "\" needs a \"component\" (only SetActive works on objects)");
    v.objectOperation = op;
    readArg(ArgKind::Bool);
    if (!hasArg) r.fail("SetActive needs \"arg\": true or false");
    hasTarget = r.member("target", [&](FieldReader& m) {
      // v is captured by reference, so it has to stay at the same address until the callback has
      // run.
      m.reference("an object", [&v](GameObject& go) {
        v.targetObject = &go;
        return true;
      });
    });
  } else {
    const ComponentType* type = ComponentRegistry::instance().find(component);
    // fail must not return here, because type is dereferenced next.
    if (!type) r.fail("unknown component type \"" + component + "\"");
    // A type's own operation named SetEnabled takes precedence over the built-in one.
    const OperationDesc* desc = type->operation(op);
    if (!desc && op == "SetEnabled") {
      // Every component can be switched on and off, as its "enabled" key does in scene files.
      v.objectOperation = op;
      readArg(ArgKind::Bool);
      if (!hasArg) r.fail("SetEnabled needs \"arg\": true or false");
    } else {
      if (!desc) r.fail("unknown operation \"" + op + "\" on " + component);
      v.operation = desc;
      // desc stays owned by the registry, and its kind decides how arg is read. A bool operation
      // without arg also takes the event's value, as true for any non-zero number.
      readArg(desc->arg);
      // Without "arg", float, int and string operations receive the event's own value (a slider's).
      if (!hasArg && desc->arg != ArgKind::None) v.useEventArg = true;
    }
    hasTarget = r.member("target", [&](FieldReader& m) {
      m.reference("a " + component + " component", [&v, component](GameObject& go) {
        Component* c = go.getComponent(component);
        v.target = c;
        // Returning false tells the reader that the object exists but lacks the named component.
        return c != nullptr;
      });
    });
  }
  if (!hasTarget) r.fail("a bound call needs \"target\" (an object path)");
}

}  // namespace rm
