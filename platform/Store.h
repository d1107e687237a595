// The saved-state store: a persistent key-value table of ints, floats and texts.
// Reads never fail: an absent key, or a key holding another type, yields the caller's default.
// Writes are visible at once and cost no disk I/O; flush() commits every changed key in one
// transaction. The engine also saves on a timer, on application pause and on quit.
#pragma once

#include <string>
#include <string_view>

namespace rm {

enum class StoreType { Int, Float, Text };

class Store {
 public:
  virtual ~Store() = default;
  virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  // Commits changed keys durably; a flushed value survives the process being killed.
  virtual void flush() = 0;
};

// Indexed keys: the prefix followed by the index in plain decimal ("levvvel" + 12 -> "levvvel12").
inline std::string indexedKey(std::string_view prefix, int index) {
  std::string key(prefix);
  key += std::to_string(index);
  return key;
}

}  // namespace rm
