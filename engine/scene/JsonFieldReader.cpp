/*
 * Reads typed values out of parsed JSON and reports a bad one with its full location. A top-level
 * reader stands for one component field; element and member make short-lived child readers linked
 * to their parent, and that chain yields the path in error messages. Failures all go through fail,
 * which throws DataError. References to other objects are not resolved here but queued in the load
 * context.
 */
#include "engine/scene/JsonFieldReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"

namespace rm::engine {

using nlohmann::json;

namespace {
std::string quote(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

JsonFieldReader::JsonFieldReader(const json& value, LoadContext& ctx, const std::string& where,
                                 std::string_view field, SceneLoader& loader, const Component* owner)
    : value_(value), ctx_(ctx), where_(where), loader_(loader), owner_(owner), name_(field) {}

// The child points to its parent, so it must not outlive it. An empty member marks an array
// element, known by its index.
JsonFieldReader::JsonFieldReader(const json& value, const JsonFieldReader& parent, std::string_view member,
                                 size_t index)
    : value_(value),
      ctx_(parent.ctx_),
      where_(parent.where_),
      loader_(parent.loader_),
      owner_(parent.owner_),
      parent_(&parent),
      name_(member),
      index_(index) {}

// Built from the outermost reader inwards: member "speed" of element 2 of "points" gives
// "points[2].speed".
std::string JsonFieldReader::fieldPath() const {
  if (!parent_) return std::string(name_);
  if (name_.empty()) return parent_->fieldPath() + "[" + std::to_string(index_) + "]";
  return parent_->fieldPath() + "." + std::string(name_);
}

std::string_view JsonFieldReader::topField() const {
  const JsonFieldReader* r = this;
  while (r->parent_) r = r->parent_;
  return r->name_;
}

int JsonFieldReader::asInt() {
  // Unsigned values are tested first because the library also counts them as integers, and reading
  // 18446744073709551615 as long long would turn it into -1 and pass the range test.
  if (value_.is_number_unsigned()) {
    auto v = value_.get<json::number_unsigned_t>();
    if (v > static_cast<json::number_unsigned_t>(INT32_MAX)) fail("integer out of range");
    return static_cast<int>(v);
  }
  if (value_.is_number_integer()) {
    auto v = value_.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) fail("integer out of range");
    return static_cast<int>(v);
  }
  // A float is accepted when it is whole and in range: 3.0 gives 3, while 3.5 falls through to the
  // error.
  if (value_.is_number_float()) {
    double d = value_.get<double>();
    if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) return static_cast<int>(d);
  }
  wrong("an integer");
}

float JsonFieldReader::asFloat() {
  if (!value_.is_number()) wrong("a number");
  const double d = value_.get<double>();
  // Tested before the cast, since converting a double beyond float's range is undefined.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) fail("number out of range");
  return static_cast<float>(d);
}

bool JsonFieldReader::asBool() {
  if (!value_.is_boolean()) wrong("true or false");
  return value_.get<bool>();
}

std::string JsonFieldReader::asString() {
  if (!value_.is_string()) wrong("a string");
  return value_.get<std::string>();
}

size_t JsonFieldReader::arraySize() {
  if (!value_.is_array()) wrong("an array");
  return value_.size();
}

// The reader handed to the callback lives only for that call and must not be kept.
void JsonFieldReader::element(size_t index, const std::function<void(FieldReader&)>& read) {
  if (!value_.is_array() || index >= value_.size()) fail("no element " + std::to_string(index));
  JsonFieldReader r(value_[index], *this, {}, index);
  read(r);
}

// A missing member returns false without calling read; one that is present but null still reaches
// it.
bool JsonFieldReader::member(std::string_view name, const std::function<void(FieldReader&)>& read) {
  if (!value_.is_object()) wrong("an object");
  auto it = value_.find(name);
  if (it == value_.end()) return false;
  JsonFieldReader r(*it, *this, it.key(), 0);
  read(r);
  return true;
}

// Gives 0 for anything but an object, where arraySize would fail.
size_t JsonFieldReader::memberCount() { return value_.is_object() ? value_.size() : 0; }

std::vector<std::string> JsonFieldReader::memberNames() {
  std::vector<std::string> out;
  if (value_.is_object())
    for (auto& [k, v] : value_.items()) out.push_back(k);
  return out;
}

// The path is only recorded, together with what is needed to assign it and to name the field in a
// later error. It is copied into the entry because listFor still needs it to choose the list.
void JsonFieldReader::reference(std::string wanted, std::function<bool(GameObject&)> assign) {
  if (!value_.is_string()) wrong("an object path (a string)");
  std::string path = value_.get<std::string>();
  PendingRef ref{path,   std::move(wanted),      std::move(assign), ctx_.label, location(), {},
                 owner_, std::string(topField())};
  ctx_.listFor(path).push_back(std::move(ref));
}

Object* JsonFieldReader::asset(const std::string& kind, const std::string& name) {
  if (kind == "material") {
    if (Material* m = loader_.engine().material(name)) return m;
    fail("no material " + quote(name) + " in materials.json");
  }
  fail("unknown asset kind " + quote(kind));
}

// The form of the name is checked before the lookup, so a malformed one gets its own message.
void JsonFieldReader::templateName(std::function<void(const std::string&)> assign) {
  std::string name = asString();
  if (std::string problem = SceneLoader::templateNameProblem(name); !problem.empty()) fail(problem);
  if (!loader_.templateExists(name)) fail("no template " + quote(name) + " in assets/templates");
  assign(name);
}

// A message reads: label, place with the quoted field path, then the problem, separated by colons.
void JsonFieldReader::fail(const std::string& message) {
  throw DataError(ctx_.label + ": " + location() + ": " + message);
}

std::string JsonFieldReader::location() const { return where_ + ", field " + quote(fieldPath()); }

void JsonFieldReader::wrong(const char* expected) {
  fail(std::string("expected ") + expected + ", found " + jsonTypeName(value_));
}

}  // namespace rm::engine
