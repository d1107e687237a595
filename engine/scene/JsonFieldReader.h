// One value of scene data as a component field reads it, with the place it came from for messages.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/LoadContext.h"
#include "platform/Registry.h"

namespace rm::engine {

class SceneLoader;

class JsonFieldReader final : public FieldReader {
 public:
  // `where` locates the component ("object \"A\", component \"B\""); `field` is the field's name.
  JsonFieldReader(const nlohmann::json& value, LoadContext& ctx, std::string where, std::string field,
                  SceneLoader& loader, const Component* owner = nullptr);

  bool isNull() const override { return value_.is_null(); }
  bool isNumber() const override { return value_.is_number(); }
  bool isString() const override { return value_.is_string(); }
  bool isArray() const override { return value_.is_array(); }
  bool isObject() const override { return value_.is_object(); }

  int asInt() override;
  float asFloat() override;
  bool asBool() override;
  std::string asString() override;
  size_t arraySize() override;
  void element(size_t index, const std::function<void(FieldReader&)>& read) override;
  bool member(std::string_view name, const std::function<void(FieldReader&)>& read) override;
  std::vector<std::string> memberNames() override;
  void reference(std::string wanted, std::function<bool(GameObject&)> assign) override;
  Object* asset(const std::string& kind, const std::string& name) override;
  void templateName(std::function<void(const std::string&)> assign) override;
  [[noreturn]] void fail(const std::string& message) override;

 private:
  JsonFieldReader(const nlohmann::json& value, const JsonFieldReader& parent, std::string field);
  std::string location() const;
  [[noreturn]] void wrong(const char* expected);

  const nlohmann::json& value_;
  LoadContext& ctx_;
  std::string where_;
  std::string field_;
  SceneLoader& loader_;
  const Component* owner_;
  std::string topField_;  // the component field this value belongs to ("items" for "items[2]")
};

}  // namespace rm::engine
