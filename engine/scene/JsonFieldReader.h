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
  // Both are kept by reference (the text of a message is only made when a value is wrong), so they
  // must outlive the reader.
  JsonFieldReader(const nlohmann::json& value, LoadContext& ctx, const std::string& where,
                  std::string_view field, SceneLoader& loader, const Component* owner = nullptr);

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
  size_t memberCount() override;
  void reference(std::string wanted, std::function<bool(GameObject&)> assign) override;
  Object* asset(const std::string& kind, const std::string& name) override;
  void templateName(std::function<void(const std::string&)> assign) override;
  [[noreturn]] void fail(const std::string& message) override;

 private:
  JsonFieldReader(const nlohmann::json& value, const JsonFieldReader& parent, std::string_view member,
                  size_t index);
  std::string fieldPath() const;  // "items[2].x"
  std::string_view topField() const;
  std::string location() const;
  [[noreturn]] void wrong(const char* expected);

  const nlohmann::json& value_;
  LoadContext& ctx_;
  const std::string& where_;
  SceneLoader& loader_;
  const Component* owner_;
  const JsonFieldReader* parent_ = nullptr;  // the array or record this value is part of
  std::string_view name_;                    // the field's (root) or member's name; empty for an element
  size_t index_ = 0;                         // an element's index
};

}  // namespace rm::engine
