// Registration tables: each component class declares once, in its own .cpp file, the fields that
// scene data may set and the operations that scene data (buttons, sliders, animation events) may
// call. The scene loader, UI events and timelines all go through these tables.
//
//   RM_COMPONENT(Spinner) {
//     t.field("speed", &Spinner::speed);
//     t.field("target", &Spinner::target);      // Ref<GameObject>: an object path in the scene
//     t.op("Toggle", &Spinner::Toggle);         // void Toggle(); also void F(int|float|bool|std::string)
//   }
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Objects.h"

namespace rm {

// ---- reading scene data --------------------------------------------------------------

// Thrown by the loader with the file, object path, component and field already in the text.
class DataError : public EngineError {
 public:
  using EngineError::EngineError;
};

// One value of scene data, as the loader hands it to a field. Every accessor checks the type and
// fails with a message that names the value's place in the file.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual bool isNull() const = 0;
  virtual bool isNumber() const = 0;
  virtual bool isString() const = 0;
  virtual bool isArray() const = 0;
  virtual bool isObject() const = 0;
  virtual int asInt() = 0;
  virtual float asFloat() = 0;
  virtual bool asBool() = 0;
  virtual std::string asString() = 0;
  virtual size_t arraySize() = 0;
  virtual void element(size_t index, const std::function<void(FieldReader&)>& read) = 0;
  // Calls `read` with the member if present; returns whether it was.
  virtual bool member(std::string_view name, const std::function<void(FieldReader&)>& read) = 0;
  virtual std::vector<std::string> memberNames() = 0;
  virtual size_t memberCount() { return memberNames().size(); }
  // An object path, resolved once every object of the file exists. `assign` returns false when
  // the object lacks what the field wants (then the load fails naming `wanted`).
  virtual void reference(std::string wanted, std::function<bool(GameObject&)> assign) = 0;
  // A shared asset by kind ("material") and name; fails the load when there is none.
  virtual Object* asset(const std::string& kind, const std::string& name) = 0;
  // A template (object file under assets/templates), checked to exist at load time.
  virtual void templateName(std::function<void(const std::string&)> assign) = 0;
  [[noreturn]] virtual void fail(const std::string& message) = 0;
};

template <class T, class = void>
struct FieldCodec;  // specialised per field type below and by engine modules

// Names for an enum's values in scene data; specialise to accept names as well as numbers.
template <class E>
struct EnumNames {
  static constexpr const char* const* names = nullptr;
  static constexpr int count = 0;
};

// ---- operations ------------------------------------------------------------------------

enum class ArgKind { None, Int, Float, Bool, String };
const char* argKindName(ArgKind kind);

struct OpArg {
  ArgKind kind = ArgKind::None;
  int i = 0;
  float f = 0.0f;
  bool b = false;
  std::string s;
};

struct FieldDesc {
  std::string name;
  std::function<void(Component&, FieldReader&)> read;
};

struct OperationDesc {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

enum HookList { kFixedStepList = 0, kFrameList = 1, kLateFrameList = 2 };

class ComponentType {
 public:
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldDesc> fields;
  std::vector<OperationDesc> operations;
  bool isBehaviour = false;
  bool hooks[3] = {false, false, false};  // overrides onFixedStep / onFrame / onLateFrame
  bool drawHook = false;                  // overrides onWillDraw

  const FieldDesc* field(std::string_view n) const;
  const OperationDesc* operation(std::string_view n) const;
};

// The process-wide table of registered component types.
class ComponentRegistry {
 public:
  static ComponentRegistry& instance();
  ComponentType& add(std::string name);
  const ComponentType* find(std::string_view name) const;
  const ComponentType* findByTypeId(const std::type_info& id) const;
  void setTypeId(const ComponentType& type, const std::type_info& id);
  std::vector<const ComponentType*> all() const;

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
  // Scene loading looks a type up for every component it reads.
  std::unordered_map<std::string_view, const ComponentType*, NameHash, std::equal_to<>> byName_;
  std::map<const std::type_info*, const ComponentType*> byTypeId_;
};

// A call that scene data binds to an operation: a button click, a slider change, a timeline key.
struct BoundCall {
  Ref<Component> target;
  Ref<GameObject> targetObject;  // for the built-in object operations ("SetActive")
  const OperationDesc* operation = nullptr;
  std::string objectOperation;  // "SetActive" when targetObject is used; "SetEnabled" on target
  OpArg arg;
  // For extra arguments supplied by the event itself (a slider's value).
  bool useEventArg = false;
  // Calls it through the engine's error boundary; a call whose target is gone does nothing.
  void invoke() const;
};

// An ordered list of bound calls, invoked through the engine's error boundary.
class Event {
 public:
  Array<BoundCall> calls;
  // Invokes each call in order; a failing call is logged and the rest still run.
  void invoke() const;
  void invoke(float value) const;
  void invoke(const std::string& value) const;
  // Code can also listen (tests, built-in widgets).
  std::vector<std::function<void()>> listeners;
  void addListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
};

// ---- tables ----------------------------------------------------------------------------

template <class T>
class TypeTable {
 public:
  explicit TypeTable(ComponentType& type) : type_(type) {}

  template <class M, class Base>
  requires std::is_base_of_v<Base, T> TypeTable& field(const char* name, M Base::*member) {
    type_.fields.push_back({name, [member](Component& c, FieldReader& r) {
                              FieldCodec<M>::read(r, static_cast<T&>(c).*member);
                            }});
    return *this;
  }
  // A field read by a function, for values kept behind a setter.
  TypeTable& fieldWith(const char* name, void (*read)(T&, FieldReader&)) {
    type_.fields.push_back({name, [read](Component& c, FieldReader& r) { read(static_cast<T&>(c), r); }});
    return *this;
  }
  template <class Base>
  requires std::is_base_of_v<Base, T> TypeTable& op(const char* name, void (Base::*fn)()) {
    type_.operations.push_back(
        {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class Base>
  TypeTable& op(const char* name, void (Base::*fn)(int)) {
    type_.operations.push_back(
        {name, ArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); }});
    return *this;
  }
  template <class Base>
  TypeTable& op(const char* name, void (Base::*fn)(float)) {
    type_.operations.push_back(
        {name, ArgKind::Float, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.f); }});
    return *this;
  }
  template <class Base>
  TypeTable& op(const char* name, void (Base::*fn)(bool)) {
    type_.operations.push_back(
        {name, ArgKind::Bool, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.b); }});
    return *this;
  }
  template <class Base>
  TypeTable& op(const char* name, void (Base::*fn)(const std::string&)) {
    type_.operations.push_back(
        {name, ArgKind::String, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.s); }});
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
struct RegisterComponent {
  RegisterComponent(const char* name, void (*describe)(TypeTable<T>&)) {
    ComponentType& type = ComponentRegistry::instance().add(name);
    type.create = [] { return std::unique_ptr<Component>(new T()); };
    type.isBehaviour = std::is_base_of_v<Behaviour, T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      // A hook counts as overridden when T (or a base between T and Behaviour) declares it.
      type.hooks[kFixedStepList] = !std::is_same_v<decltype(&T::onFixedStep), void (Behaviour::*)()>;
      type.hooks[kFrameList] = !std::is_same_v<decltype(&T::onFrame), void (Behaviour::*)()>;
      type.hooks[kLateFrameList] = !std::is_same_v<decltype(&T::onLateFrame), void (Behaviour::*)()>;
      type.drawHook = !std::is_same_v<decltype(&T::onWillDraw), void (Behaviour::*)()>;
    }
    ComponentRegistry::instance().setTypeId(type, typeid(T));
    TypeTable<T> table(type);
    describe(table);
  }
};

#define RM_COMPONENT(Class)                                                                                 \
  static void rmDescribe_##Class(::rm::TypeTable<Class>& t);                                                \
  [[maybe_unused]] static const ::rm::RegisterComponent<Class> rmRegistration_##Class(#Class,               \
                                                                                      &rmDescribe_##Class); \
  static void rmDescribe_##Class([[maybe_unused]] ::rm::TypeTable<Class>& t)

// Named like the class but registered under another name (engine components: "Rigidbody").
#define RM_COMPONENT_NAMED(Class, Name)                                                                     \
  static void rmDescribe_##Class(::rm::TypeTable<Class>& t);                                                \
  [[maybe_unused]] static const ::rm::RegisterComponent<Class> rmRegistration_##Class(Name,                 \
                                                                                      &rmDescribe_##Class); \
  static void rmDescribe_##Class([[maybe_unused]] ::rm::TypeTable<Class>& t)

// ---- field codecs ----------------------------------------------------------------------

template <>
struct FieldCodec<int> {
  static void read(FieldReader& r, int& v) { v = r.asInt(); }
};
template <>
struct FieldCodec<float> {
  static void read(FieldReader& r, float& v) { v = r.asFloat(); }
};
template <>
struct FieldCodec<bool> {
  static void read(FieldReader& r, bool& v) { v = r.asBool(); }
};
// Layer masks: "Everything", a list of layer numbers [0, 8], or a plain number.
template <>
struct FieldCodec<uint32_t> {
  static void read(FieldReader& r, uint32_t& v) {
    if (r.isString()) {
      if (r.asString() != "Everything") r.fail("expected \"Everything\", a list of layers or a number");
      v = 0xFFFFFFFFu;
    } else if (r.isArray()) {
      v = 0;
      for (size_t i = 0; i < r.arraySize(); ++i)
        r.element(i, [&v](FieldReader& e) {
          int layer = e.asInt();
          if (layer < 0 || layer > 31) e.fail("layers are 0..31");
          v |= 1u << layer;
        });
    } else {
      int n = r.asInt();
      if (n < 0) r.fail("a mask is not negative");
      v = static_cast<uint32_t>(n);
    }
  }
};
template <>
struct FieldCodec<std::string> {
  static void read(FieldReader& r, std::string& v) { v = r.asString(); }
};

namespace detail {
void readFloats(FieldReader& r, float* out, size_t minCount, size_t maxCount, const char* what);
}

template <>
struct FieldCodec<Vec2> {
  static void read(FieldReader& r, Vec2& v) { detail::readFloats(r, &v.x, 2, 2, "a 2-vector [x, y]"); }
};
template <>
struct FieldCodec<Vec3> {
  static void read(FieldReader& r, Vec3& v) { detail::readFloats(r, &v.x, 3, 3, "a 3-vector [x, y, z]"); }
};
template <>
struct FieldCodec<Vec4> {
  static void read(FieldReader& r, Vec4& v) { detail::readFloats(r, &v.x, 4, 4, "a 4-vector [x, y, z, w]"); }
};
// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quat> {
  static void read(FieldReader& r, Quat& v) {
    Vec3 e;
    detail::readFloats(r, &e.x, 3, 3, "Euler angles [x, y, z] in degrees");
    v = Quat::euler(e);
  }
};
// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void read(FieldReader& r, Color& v);
};
template <>
struct FieldCodec<Rect> {
  static void read(FieldReader& r, Rect& v) { detail::readFloats(r, &v.x, 4, 4, "a rectangle [x, y, w, h]"); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(FieldReader& r, E& v) {
    if (r.isString()) {
      std::string s = r.asString();
      for (int i = 0; i < EnumNames<E>::count; ++i)
        if (s == EnumNames<E>::names[i]) {
          v = static_cast<E>(i);
          return;
        }
      r.fail("unknown value \"" + s + "\"");
    }
    v = static_cast<E>(r.asInt());
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static void read(FieldReader& r, Ref<T>& v) {
    if (r.isNull()) {
      v = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      r.reference("an object", [&v](GameObject& go) {
        v = &go;
        return true;
      });
    } else if constexpr (std::is_same_v<T, Transform>) {
      r.reference("a transform", [&v](GameObject& go) {
        v = &go.transform();
        return true;
      });
    } else {
      const ComponentType* type = ComponentRegistry::instance().findByTypeId(typeid(T));
      r.reference(type ? "a " + type->name + " component" : "the wanted component", [&v](GameObject& go) {
        T* c = go.getComponent<T>();
        v = c;
        return c != nullptr;
      });
    }
  }
};

template <class T>
struct FieldCodec<Array<T>> {
  static void read(FieldReader& r, Array<T>& v) {
    size_t n = r.arraySize();
    v.clear();
    v.resize(n);  // sized once: element references stay valid until they resolve
    for (size_t i = 0; i < n; ++i) r.element(i, [&v, i](FieldReader& e) { FieldCodec<T>::read(e, v[i]); });
  }
};

// Plain records (SkyboxData, RimSet, ...): a struct with `static void describe(RecordTable<T>&)`.
template <class T>
class RecordTable {
 public:
  explicit RecordTable(FieldReader& r, T& value) : reader_(r), value_(value) { known_.reserve(16); }
  template <class M>
  RecordTable& field(const char* name, M T::*member) {
    known_.push_back(name);
    M& target = value_.*member;
    if (reader_.member(name, [&target](FieldReader& m) { FieldCodec<M>::read(m, target); })) ++found_;
    return *this;
  }
  void finish() {
    if (found_ == reader_.memberCount()) return;  // every member was a known field
    for (const std::string& n : reader_.memberNames()) {
      bool found = false;
      for (std::string_view k : known_) found = found || k == n;
      if (!found) reader_.fail("unknown record field \"" + n + "\"");
    }
  }

 private:
  FieldReader& reader_;
  T& value_;
  std::vector<std::string_view> known_;
  size_t found_ = 0;
};

template <class T>
struct FieldCodec<T, std::void_t<decltype(T::describe(std::declval<RecordTable<T>&>()))>> {
  static void read(FieldReader& r, T& v) {
    if (!r.isObject()) r.fail("expected a record {...}");
    RecordTable<T> table(r, v);
    T::describe(table);
    table.finish();
  }
};

template <>
struct FieldCodec<BoundCall> {
  static void read(FieldReader& r, BoundCall& v);
};
template <>
struct FieldCodec<Event> {
  static void read(FieldReader& r, Event& v) { FieldCodec<Array<BoundCall>>::read(r, v.calls); }
};

// A template (object file) that behaviours instantiate: "Bullet" -> assets/templates/Bullet.json.
struct TemplateRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};
template <>
struct FieldCodec<TemplateRef> {
  static void read(FieldReader& r, TemplateRef& v) {
    if (r.isNull()) return;
    r.templateName([&v](const std::string& n) { v.name = n; });
  }
};

}  // namespace rm
